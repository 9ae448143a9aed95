#pragma once

#include "core/bytes.h"
#include "firmware/image_format.h"

#include <array>
#include <optional>
#include <vector>

namespace trovex {

// What an image file is made of, as the writer lays it out.
struct ImageContent {
    std::uint8_t type = 0;
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
    std::array<SerialRange, kSerialRangeCount> serialRanges{};  // a pair with last 0 is not shown
    std::vector<Bytes> textLines;                               // in the controllers' code page
    // A length word above 130 written after the lines, where no keyword line ends them.
    std::optional<std::uint16_t> listEnd;
    Bytes firmware;  // the payload before its own length field
};

// The length word the writer ends a text list with when no keyword line does.
inline constexpr std::uint16_t kTextListEnd = 0xFFFF;

// The image file's bytes, with no prefix: the description fields, their length,
// then the payload, which is the firmware followed by the payload's length.
Bytes writeImage(const ImageContent& content);

}  // namespace trovex
