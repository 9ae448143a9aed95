#pragma once

#include <chrono>
#include <cstdint>

namespace trovex::sim {

// Time on the simulated line, counted from the start of the simulation.
using SimDuration = std::chrono::nanoseconds;

// A byte on the line takes ten bit times: start bit, eight data bits, stop bit.
constexpr SimDuration byteTime(std::uint32_t baud) { return SimDuration{10'000'000'000LL / baud}; }

constexpr double millis(SimDuration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace trovex::sim
