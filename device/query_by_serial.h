#pragma once

#include "core/controller_numbers.h"
#include "device/controller_report.h"
#include "operation/operation_context.h"

#include <optional>

namespace trovex {

// Query by serial number: asks the controller `serialNo` for its type and version, reports a
// running loader, learns its network address, its memory size and mode, and lists up to 30
// information lines. Retries once in the loader mode when it stays silent. Nothing when no
// controller answered.
std::optional<ControllerReport> checkSN(OperationContext& ctx, SerialNo serialNo);

}  // namespace trovex
