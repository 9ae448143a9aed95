#pragma once

#include <cstdint>

namespace trovex {

// The highest serial number, where the search ends.
constexpr std::uint16_t kTopSerialNo = 0xFFFF;

// How the range search moves its window of serial numbers.
enum class RangeKind : int {
    Narrow = 0,  // the window answered and holds more than one number: take its lower half
    Step = 1,    // that lower half stayed silent: take the lower half of the window of the same width above it
    Grow = 8,    // nothing pending: move past the window with one eight times as wide
};

// Moves the window [rangeLow, rangeHigh] in 16-bit arithmetic; growing past the top clamps it
// to 0xFFFF, and the high bound never ends below the low one.
void nextRange(RangeKind kind, std::uint16_t& rangeLow, std::uint16_t& rangeHigh);

}  // namespace trovex
