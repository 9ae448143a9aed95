#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace trovex::sim {

// Time on the simulated line, counted from the start of the simulation.
using SimDuration = std::chrono::nanoseconds;

// A byte on the line takes ten bit times: start bit, eight data bits, stop bit. Speed 0
// carries nothing (the bus drops writes at it); here it counts as the slowest speed so that
// the division stays defined.
constexpr SimDuration byteTime(std::uint32_t baud) {
    return SimDuration{10'000'000'000LL / std::max<std::uint32_t>(baud, 1)};
}

constexpr double millis(SimDuration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace trovex::sim
