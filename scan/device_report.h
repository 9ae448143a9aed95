#pragma once

#include "scan/scan_state.h"

#include <cstdint>
#include <optional>

namespace trovex {

// Asks the device with this serial number for its information and first information line and
// reports it: a numbered line, the log-file line, the type line, the information line. A device
// whose information does not come is neither reported nor counted. Torvo-Net converters whose
// loader does not run are kept for their sub-network scans. A device a Torvo-Net converter listed
// is recorded as behind that converter.
void ReportDevice(ScanState& scan, std::uint16_t serialNo, std::optional<std::uint16_t> behindTorvoNet = std::nullopt);

}  // namespace trovex
