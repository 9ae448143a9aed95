#pragma once

#include "core/controller_numbers.h"
#include "scan/scan_state.h"

namespace trovex {

// Asks the Torvo-Net converter with this serial number for the controllers on its sub-network,
// waiting for the list to be ready, and reports each of them. Converters among them are kept for
// their own sub-network scans.
void scanSubnet(ScanState& scan, SerialNo serialNo);

}  // namespace trovex
