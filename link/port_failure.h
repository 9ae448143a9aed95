#pragma once

#include "link/operation_context.h"
#include "link/serial_facility.h"

namespace trovex {

// A port the system refuses (unplugged, an I/O error) is not the protocol's business like a
// bad frame or a silent device: the operation stops using it. Whoever meets the failure
// notes it here; the first note of an operation shows the system's reason in the log view.
// The operations test ctx.portFailed to end their loops, and the exchange sends nothing once
// it is set.
void notePortFailure(OperationContext& ctx, const SerialError& error);

}  // namespace trovex
