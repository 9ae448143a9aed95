#pragma once

#include "core/operator.h"
#include "firmware/loaded_image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trovex {

// How reading an image and asking about it ended. No covers a file that holds
// no image as well as the operator's No; Failed a file that could not be read,
// after its error box.
enum class ImageAnswer { Yes, No, Failed };

// Reads and checks the image file at `fn`, sets `description` to its description
// and asks the operator whether to load it.
ImageAnswer PutFileInfo(Operator& op, const std::string& fn, std::string& description);

// What a "Load image" click came to before an image was accepted.
struct ImageLoadOutcome {
    // The operator said Yes: this is the run's image from now on, and its description is what
    // "View info" shows, even when its firmware could not be read.
    bool accepted = false;
    std::string path;  // the accepted file, whose name the window caption shows
    std::string description;
    std::optional<LoadedImage> image;  // the firmware, when it could be read
};

// The "Load image" button until an image is accepted: asks for a file, starting in
// `initialFolder`, reads and describes it, asks whether to use it, and on Yes logs it and
// reads its firmware. The log view then shows the description (an empty line when the dialog
// was cancelled). One image per run: afterwards the front end shows showImageInfo instead.
ImageLoadOutcome loadImage(Operator& op, const std::filesystem::path& initialFolder);

// "View info": the accepted image's description, alone in the log view.
void showImageInfo(Operator& op, const std::string& description);

}  // namespace trovex
