#pragma once

#include <cstdint>
#include <vector>

namespace trovex {

// Wire data: request and reply payloads, frames, image contents.
using Bytes = std::vector<std::uint8_t>;

// Multi-byte numbers go little-endian: low byte first.
constexpr std::uint8_t lowByte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
constexpr std::uint8_t highByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

}  // namespace trovex
