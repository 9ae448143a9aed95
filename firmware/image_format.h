#pragma once

#include <cstddef>
#include <cstdint>

namespace trovex {

// An image file, located from its end (all numbers little-endian):
//   prefix (not read) | description fields | description length (4) | payload
// The payload ends in its own 4-byte length, which the loader fetches with the rest.
// The description length counts the description fields and its own 4 bytes.
inline constexpr std::uint64_t kLengthFieldSize = 4;

// The description fields: type and version word, reserved word, serial-number
// ranges, then text lines (a 16-bit length and that many bytes each).
inline constexpr std::size_t kSerialRangeCount = 4;
inline constexpr std::uint16_t kMaxTextLineLength = 130;  // a longer length word ends the list

// Controller serial numbers an image is meant for: one pair of the description.
struct SerialRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

}  // namespace trovex
