#pragma once

#include "link/serial_facility.h"

#include <vector>

namespace trovex {

// The COM ports present, by number: each named by its friendly name (with its USB ids), its data
// the port name. From SetupAPI (the Ports class and the COM-port interface); when it lists none,
// from HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, named by the registry value.
std::vector<PortCandidate> comPortCandidates();

}  // namespace trovex
