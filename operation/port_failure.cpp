/*
 * Puts a port failure into words for the operator and marks the operation's port as failed.
 * notePortFailure() sets the flag in the shared operation context and builds its log line with
 * reasonText(). Later failures in the same context change nothing, so the first cause is the one
 * that stays in the log.
 */
#include "operation/port_failure.h"

namespace trovex {

std::string reasonText(const Operator& op, const PortFailure& failure) {
    using Reason = PortFailure::Reason;
    switch (failure.reason) {
        case Reason::NoSuchPort:
            return op.text(TextId::noSuchPort);
        case Reason::HeldElsewhere:
            return op.text(TextId::portBusy);
        case Reason::NoPermission:
            return op.text(TextId::portPermissionDenied);
        case Reason::NotASerialPort:
            return op.text(TextId::notSerialPort);
        case Reason::Disconnected:
            return op.text(TextId::deviceDisconnected);
        case Reason::SpeedNotTaken:
            // The only reason put together from pieces: the refused speed, say 115200, stands
            // between two catalogue texts.
            return op.text(TextId::baudUnsupported) + std::to_string(failure.baud) + op.text(TextId::baudUnit);
        case Reason::BadNetworkPortName:
            return op.text(TextId::badNetworkPortName);
        case Reason::HostNotFound:
            return op.text(TextId::hostNotFound);
        case Reason::ConnectionRefused:
            return op.text(TextId::connectionRefused);
        case Reason::ConnectTimedOut:
            return op.text(TextId::connectTimedOut);
        case Reason::HostUnreachable:
            return op.text(TextId::hostUnreachable);
        case Reason::ConnectionLost:
            return op.text(TextId::connectionLost);
        case Reason::NoPortControl:
            return op.text(TextId::noPortControl);
        case Reason::TelnetBoundBroken:
            return op.text(TextId::telnetBoundBroken);
        case Reason::SystemError:
            // There is no catalogue text for this one: the message the failure carries is returned
            // as it is, whatever its language.
            break;
    }
    return failure.systemText;
}

void notePortFailure(OperationContext& ctx, const std::string& port, const PortFailure& failure) {
    if (ctx.portFailed) return;
    ctx.portFailed = true;
    ctx.op.addLine(port + ": " + reasonText(ctx.op, failure));
}

}  // namespace trovex
