#pragma once

#include "core/operator.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"

#include <string>

namespace trovex {

// The reason as the operator reads it, in the window's language.
std::string reasonText(const Operator& op, const PortFailure& failure);

// A port the system refuses (unplugged, an I/O error) is not the protocol's business like a
// bad frame or a silent device: the operation stops using it. Whoever meets the failure
// notes it here; the first note of an operation shows the port and the reason in the log view.
// The operations test ctx.portFailed to end their loops, and the exchange sends nothing once
// it is set.
void notePortFailure(OperationContext& ctx, const std::string& port, const PortFailure& failure);
inline void notePortFailure(OperationContext& ctx, const SerialError& error) {
    notePortFailure(ctx, error.port(), error.failure());
}

}  // namespace trovex
