#include "device/door_opening.h"

#include "device/operation_start.h"
#include "device/requests.h"
#include "device/window_fields.h"
#include "link/exchange.h"
#include "link/port_access.h"

namespace trovex {

void openDoor(OperationContext& ctx) {
    Window& window = ctx.window;
    startLog(window);
    window.addLine(window.text(IDS_98));
    window.processMessages();

    keepLoaderElseNormal(ctx.state);
    auto port = OpenComInMode(ctx);
    if (!port) return;
    ExPack(ctx, *port, rqOpenDoor(netAdrField(window)), kReplyWaitMs);
    window.addLine(window.text(IDS_82));
}

}  // namespace trovex
