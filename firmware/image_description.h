#pragma once

#include "firmware/image_format.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trovex {

// What an image says about itself.
struct ImageDescription {
    std::uint8_t type = 0;
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
    std::array<SerialRange, kSerialRangeCount> serialRanges{};
    std::vector<std::string> textLines;  // UTF-8, decoded from the controllers' code page
};

}  // namespace trovex
