#pragma once

#include "scan/scan_state.h"

#include <cstdint>

namespace trovex {

// How long the direct scan's short first listen at an address waits for a reply. A bootloader
// waiting for a transfer answers within milliseconds; this leaves room for a slow one and for the
// converter, and a network port adds its round trip to it as to every wait that starts at a write.
constexpr int kFirstListenMs = 90;

// Asks `address` for its device information once, framed in the link mode the direct scan's port
// is open in, waits at most kFirstListenMs for the reply's end byte and takes whatever came. True
// when anything did: a reply, a piece of one or a stray byte alike. A port that fails adds the
// exchange's failure line, is noted (port_failure.h) and counts as heard; nothing is sent on it again.
bool heardAtAddress(ScanState& scan, std::uint8_t address);

}  // namespace trovex
