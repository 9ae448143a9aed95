#pragma once

#include "scan/scan_state.h"

#include <cstdint>

namespace trovex {

// Asks the Torvo-Net converter with this serial number for the controllers on its sub-network,
// waiting for the list to be ready, and reports each of them. Converters among them are kept for
// their own sub-network scans.
void ScanSubnet(ScanState& scan, std::uint16_t serialNo);

}  // namespace trovex
