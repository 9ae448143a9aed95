#include "link/port_failure.h"

namespace trovex {

std::string reasonText(const Window& window, const PortFailure& failure) {
    using Reason = PortFailure::Reason;
    switch (failure.reason) {
        case Reason::NoSuchPort:
            return window.text(IDS_200);
        case Reason::HeldElsewhere:
            return window.text(IDS_201);
        case Reason::NoPermission:
            return window.text(IDS_202);
        case Reason::NotASerialPort:
            return window.text(IDS_203);
        case Reason::Disconnected:
            return window.text(IDS_204);
        case Reason::SpeedNotTaken:
            return window.text(IDS_205) + std::to_string(failure.baud) + window.text(IDS_206);
        case Reason::SystemError:
            break;
    }
    return failure.systemText;
}

void notePortFailure(OperationContext& ctx, const SerialError& error) {
    if (ctx.portFailed) return;
    ctx.portFailed = true;
    ctx.window.addLine(error.port() + ": " + reasonText(ctx.window, error.failure()));
}

}  // namespace trovex
