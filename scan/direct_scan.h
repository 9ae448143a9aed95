#pragma once

#include "scan/scan_state.h"

namespace trovex {

// Asks every network address from 1 to 255 in the loader link mode, with the bus's port (the one
// the scan started with) reopened in it, and reports each device found there. A progress line
// shows the address asked; a stop is honoured before each address.
void DirectScan(ScanState& scan);

}  // namespace trovex
