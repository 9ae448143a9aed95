/*
 * Prepares the log view, then settles the link mode before opening the port, as the mode must be
 * decided first.
 */
#include "device/operation_start.h"

#include "operation/port_access.h"

namespace trovex {

std::unique_ptr<SerialPort> openForOperation(OperationContext& ctx, TextId opening) {
    startLog(ctx.op);
    ctx.op.addLine(ctx.op.text(opening));
    ctx.op.processMessages();

    keepLoaderElseNormal(ctx.bus);
    return openInLinkMode(ctx);
}

}  // namespace trovex
