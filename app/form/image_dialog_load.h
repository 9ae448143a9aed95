#pragma once

#include "app/form/form_dialogs.h"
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

// The window's "Load image" button until an image is accepted: asks in the open-file dialog,
// one of `dialogs`, for a file, starting in `initialFolder`, reads and describes it, asks
// whether to use it, and on Yes logs it and reads it again for the image it updates with. The
// log view then shows the description (an empty line when the dialog was cancelled). One image
// per run: afterwards the window shows showImageInfo instead.
ImageLoadOutcome loadImageFromDialog(Operator& op, FormDialogs& dialogs, const std::filesystem::path& initialFolder);

}  // namespace trovex
