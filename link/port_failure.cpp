#include "link/port_failure.h"

namespace trovex {

void notePortFailure(OperationContext& ctx, const SerialError& error) {
    if (ctx.portFailed) return;
    ctx.portFailed = true;
    ctx.window.addLine(error.what());
}

}  // namespace trovex
