/*
 * Words a port failure for the operator and logs it at most once per context. The portFailed flag
 * is both the guard against repeats and the sign to callers that the port is gone.
 */
#include "link/port_failure.h"

namespace trovex {

std::string reasonText(const Operator& op, const PortFailure& failure) {
    using Reason = PortFailure::Reason;
    switch (failure.reason) {
        case Reason::NoSuchPort:
            return op.text(IDS_200);
        case Reason::HeldElsewhere:
            return op.text(IDS_201);
        case Reason::NoPermission:
            return op.text(IDS_202);
        case Reason::NotASerialPort:
            return op.text(IDS_203);
        case Reason::Disconnected:
            return op.text(IDS_204);
        case Reason::SpeedNotTaken:
            // The refused speed goes between two texts, so translations must keep both halves.
            return op.text(IDS_205) + std::to_string(failure.baud) + op.text(IDS_206);
        case Reason::SystemError:
            break;
    }
    return failure.systemText;
}

void notePortFailure(OperationContext& ctx, const SerialError& error) {
    // Later failures are dropped, leaving the first reason in the log.
    if (ctx.portFailed) return;
    ctx.portFailed = true;
    ctx.op.addLine(error.port() + ": " + reasonText(ctx.op, error.failure()));
}

}  // namespace trovex
