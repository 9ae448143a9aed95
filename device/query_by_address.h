#pragma once

#include "device/controller_report.h"
#include "link/operation_context.h"

#include <optional>

namespace trovex {

// Query by network address: asks the controller at the address in seNetAdr
// for its type, version and serial number (copied into seSN), its memory size
// and mode, and its information lines, retrying once in the loader mode when
// it stays silent. Address 0 belongs to the bus scan, which the window's
// handler starts instead: this is the rest of that handler, for addresses of
// 1 or more. Nothing when no controller answered.
std::optional<ControllerReport> checkNetAddr(OperationContext& ctx);

}  // namespace trovex
