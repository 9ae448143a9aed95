#pragma once

#include "firmware/image_source.h"
#include "firmware/image_texts.h"

#include <string>

namespace trovex {

// An error box: its text and the reason under it.
struct ErrorBoxText {
    std::string text;
    std::string detail;
};

// The box for a file that holds no image: its lengths do not fit its size.
std::string rejectionText(const std::string& path, const TextLookup& text);

// The box for an image file that could not be opened or read, with the reason.
ErrorBoxText fileErrorBox(const ImageFileError& error, const std::string& path, const TextLookup& text);

}  // namespace trovex
