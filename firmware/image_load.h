#pragma once

#include "core/operator.h"
#include "firmware/loaded_image.h"

#include <optional>
#include <string>

namespace trovex {

// The image file at `path`; nothing, after its error box, when it cannot be read.
std::optional<LoadedImage> readImageOrShowError(Operator& op, const std::string& path);

// The image file at `path` put to the operator with its description, read once: its error box
// when it cannot be read, else the question whether to use it; on Yes, the log file's line.
// Nothing after the box or a No.
std::optional<LoadedImage> offerImage(Operator& op, const std::string& path);

// What "View info" shows of `image`: a line naming the file, then its description, in the
// operator's language.
std::string imageInfo(const LoadedImage& image, const Operator& op);

// The console's load of the image file at `path`, as the window's once a file is chosen:
// offerImage, and on Yes the description alone in the log view.
std::optional<LoadedImage> loadImageFrom(Operator& op, const std::string& path);

// "View info": the accepted image's description, alone in the log view.
void showImageInfo(Operator& op, const std::string& description);

}  // namespace trovex
