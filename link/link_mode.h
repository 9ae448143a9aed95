#pragma once

#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <array>
#include <cstdint>

namespace trovex {

// Link mode word: bits 0-1 index the speed table, bits 4-5 the framing (event
// byte and frame format). The other bits are not read.
constexpr std::int32_t cmNormal = 0;
constexpr std::int32_t cmLoader = 0x123;

constexpr std::array<std::uint32_t, 4> kSpeedTable{19200, 57600, 230400, 256000};
// A reply wait ends on its frame's end byte; entries 1 and 3 are selected by no mode in use.
constexpr std::array<std::uint8_t, 4> kEventByteTable{normal_frame::kEnd, 0x0D, loader_frame::kEnd, 0xFE};

constexpr int speedIndex(std::int32_t mode) { return mode & 0x3; }
constexpr int framingIndex(std::int32_t mode) { return (mode >> 4) & 0x3; }

}  // namespace trovex
