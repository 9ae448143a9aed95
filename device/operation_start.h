#pragma once

#include "core/operator.h"
#include "core/text_id.h"
#include "link/bus_session.h"
#include "link/link_mode.h"
#include "link/serial_facility.h"
#include "operation/operation_context.h"

#include <memory>

namespace trovex {

// Every controller operation starts with an empty log view that has the focus.
inline void startLog(Operator& op) {
    op.focusLog();
    op.clearLog();
}

// A controller found in its loader is still in it, so the loader mode carries
// over to the next operation; any other mode becomes the normal one.
inline void keepLoaderElseNormal(BusSession& bus) {
    if (bus.linkMode != LinkMode::Loader) bus.linkMode = LinkMode::Normal;
}

// The start of an operation that talks to the controller at once: an empty log
// showing `opening`, the loader mode kept, the port opened. Null when the port
// did not open; the error box has been shown.
std::unique_ptr<SerialPort> openForOperation(OperationContext& ctx, TextId opening);

}  // namespace trovex
