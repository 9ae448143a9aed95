#include "device/door_opening.h"

#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/requests.h"
#include "link/exchange.h"

namespace trovex {

bool openDoor(OperationContext& ctx) {
    Window& window = ctx.window;
    auto port = openForOperation(ctx, IDS_98);
    if (!port) return false;
    ExPack(ctx, *port, rqOpenDoor(netAdrField(window)), kReplyWaitMs);
    window.addLine(window.text(IDS_82));
    return !ctx.portFailed;
}

}  // namespace trovex
