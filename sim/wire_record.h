#pragma once

#include "core/bytes.h"
#include "sim/sim_time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovex::sim {

enum class Direction { PcToBus, BusToPc };

// One transmission on the line: a write of the PC (at the time of the write call) or a
// device's answer (at the time its first byte starts on the line).
struct WireFrame {
    Direction direction;
    SimDuration at;
    std::uint32_t baud;
    Bytes bytes;
};

// The PC's writes among `frames`.
std::vector<WireFrame> pcWritesOf(std::vector<WireFrame> frames);

// "FA 20 05" style.
std::string hexBytes(const Bytes& bytes);
// Time in ms, direction, speed, hex bytes.
std::string formatFrame(const WireFrame& frame);
// One line per frame.
std::string dumpWire(const std::vector<WireFrame>& frames);

}  // namespace trovex::sim
