#pragma once

#include "link/operation_context.h"

namespace trovex {

// Query by serial number: asks the controller whose serial number stands in
// seSN for its type and version, reports a running loader, learns its network
// address (copied into seNetAdr), its memory size and mode, and lists up to
// 30 information lines. Retries once in the loader mode when it stays silent.
void checkSN(OperationContext& ctx);

}  // namespace trovex
