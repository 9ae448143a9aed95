#pragma once

#include "scan/scan_state.h"

#include <cstdint>

namespace trovex {

// Asks the device with this serial number for its information and first information line and
// reports it: a numbered line, the log-file line, the type line, the information line. A device
// whose information does not come is neither reported nor counted. Torvo-Net converters whose
// loader does not run are kept for their sub-network scans.
void ReportDevice(ScanState& scan, std::uint16_t serialNo);

}  // namespace trovex
