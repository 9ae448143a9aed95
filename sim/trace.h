#pragma once

#include "sim/wire_record.h"

#include <string>

namespace trovex::sim {

// One line of trovex-sim's trace: the frame, then " | " and the payload when the framing
// used at the frame's speed decodes it (normal frames at 19200 baud, loader frames at 256000).
std::string traceLine(const WireFrame& frame);

}  // namespace trovex::sim
