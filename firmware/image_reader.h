#pragma once

#include "core/bytes.h"
#include "firmware/image_description.h"
#include "firmware/image_format.h"
#include "firmware/image_source.h"

#include <optional>
#include <span>
#include <string>

namespace trovex {

// True when `line` ends an image's text list: it holds one of `keywords`.
bool endsTextList(const std::string& line, std::span<const std::string> keywords);

// Reads an image's description, locating it from the end. Nothing when the
// image is refused: its payload length is above its size, or its description
// length above the bytes before the payload. The text lines end at a length
// word above 130 or after a line that holds one of `keywords`; the description
// length does not bound them. Throws ImageFileError when a read would pass the end.
std::optional<ImageDescription> readImageDescription(ImageSource& image, std::span<const std::string> keywords);

// What the loader fetches, with the description length before it: the image's
// last payload length + 4 bytes. Throws ImageFileError when they are not there.
Bytes readFirmware(ImageSource& image);

}  // namespace trovex
