#include "device/operation_start.h"

#include "link/port_access.h"

namespace trovex {

std::unique_ptr<SerialPort> openForOperation(OperationContext& ctx, TextId opening) {
    Window& window = ctx.window;
    startLog(window);
    window.addLine(window.text(opening));
    window.processMessages();

    keepLoaderElseNormal(ctx.state);
    return OpenComInMode(ctx);
}

}  // namespace trovex
