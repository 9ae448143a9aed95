#pragma once

#include "link/wire_trace.h"

#include <string>
#include <vector>

namespace trovex::sim {

// On the simulated line a frame is a write of the PC (at the time of the write call) or a
// device's answer (at the time its first byte starts on the line).

// The PC's writes among `frames`.
std::vector<WireFrame> pcWritesOf(std::vector<WireFrame> frames);

// One line per frame.
std::string dumpWire(const std::vector<WireFrame>& frames);

}  // namespace trovex::sim
