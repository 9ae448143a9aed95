#pragma once

#include "link/operation_context.h"

namespace trovex {

// Rebuilds the port list: probes every serial port the system offers for a
// converter, lists the ports usable in mode "Normal" (or with an older
// converter that does not answer the probe) and writes one log-view line per
// port and a summary. The focus moves to the port list only when the operator
// started the run.
void rescanConverters(OperationContext& ctx, bool startedByOperator);

}  // namespace trovex
