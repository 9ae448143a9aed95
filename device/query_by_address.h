#pragma once

#include "core/controller_numbers.h"
#include "device/controller_report.h"
#include "operation/operation_context.h"

#include <optional>

namespace trovex {

// Query by network address: asks the controller at `netAdr` (1 or more; 0 belongs to the bus
// scan) for its type, version and serial number, its memory size and mode, and its
// information lines, which it asks with the serial number as the serial-number field holds
// it (0 reads back as 1). Retries once in the loader mode when it stays silent. Nothing when
// no controller answered.
std::optional<ControllerReport> checkNetAddr(OperationContext& ctx, NetAdr netAdr);

}  // namespace trovex
