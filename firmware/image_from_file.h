#pragma once

#include "firmware/image_messages.h"
#include "firmware/image_texts.h"
#include "firmware/loaded_image.h"

#include <string>
#include <variant>

namespace trovex {

// An image file read for updates, or why it could not be: the words the window's error box
// and the console's error line show (no reason for a file that holds no image).
using ImageReading = std::variant<LoadedImage, ErrorBoxText>;

// Reads an image from `image`, named `path` (the loader is sent its file name): its description,
// then its firmware.
ImageReading readImage(ImageSource& image, const std::string& path, const TextLookup& text);

// Reads the image file at `path` in one opening: its description, then its firmware. The file
// is held only while it is read.
ImageReading readImageFile(const std::string& path, const TextLookup& text);

}  // namespace trovex
