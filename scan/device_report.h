#pragma once

#include "core/controller_numbers.h"
#include "scan/scan_state.h"

#include <optional>

namespace trovex {

// Asks the device with this serial number for its information and first information line and
// reports it: a numbered line, the log-file line, the type line, the information line. A device
// whose information does not come is neither reported nor counted. Torvo-Net converters whose
// loader does not run are kept for their sub-network scans. A device a Torvo-Net converter listed
// is recorded as behind that converter, and one the direct scan found as answering at its address.
void reportDevice(ScanState& scan, SerialNo serialNo, std::optional<SerialNo> behindTorvoNet = std::nullopt,
                  std::optional<NetAdr> answeredAt = std::nullopt);

}  // namespace trovex
