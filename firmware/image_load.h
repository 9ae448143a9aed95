#pragma once

#include "core/operator.h"
#include "firmware/loaded_image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trovex {

// What a "Load image" click came to before an image was accepted.
struct ImageLoadOutcome {
    // The operator said Yes: this is the run's image from now on, and its description is what
    // "View info" shows, even when its firmware could not be read.
    bool accepted = false;
    std::string path;  // the accepted file, whose name the window caption shows
    std::string description;
    std::optional<LoadedImage> image;  // the firmware, when it could be read
};

// The window's "Load image" button until an image is accepted: asks for a file, starting in
// `initialFolder`, reads and describes it, asks whether to use it, and on Yes logs it and
// reads it again for the image it updates with. The log view then shows the description (an
// empty line when the dialog was cancelled). One image per run: afterwards the front end shows
// showImageInfo instead.
ImageLoadOutcome loadImage(Operator& op, const std::filesystem::path& initialFolder);

// The console's load of the image file at `path`, as the window's once a file is chosen, read
// only once: its error box when it cannot be read, else the question whether to use it; on
// Yes, the log file's line and the description alone in the log view.
std::optional<LoadedImage> loadImageFrom(Operator& op, const std::string& path);

// "View info": the accepted image's description, alone in the log view.
void showImageInfo(Operator& op, const std::string& description);

}  // namespace trovex
