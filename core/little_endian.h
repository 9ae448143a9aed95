#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace trovex {

// The number that up to four bytes hold, the lowest byte first: the order of every
// number on the wire and in image files.
constexpr std::uint32_t littleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

}  // namespace trovex
