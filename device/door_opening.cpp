#include "device/door_opening.h"

#include "device/operation_start.h"
#include "device/requests.h"
#include "operation/exchange.h"

namespace trovex {

bool openDoor(OperationContext& ctx, NetAdr netAdr) {
    auto port = openForOperation(ctx, TextId::openingDoor);
    if (!port) return false;
    exchange(ctx, *port, rqOpenDoor(netAdr), kReplyWaitMs);
    ctx.op.addLine(ctx.op.text(TextId::openDoorSent));
    return !ctx.portFailed;
}

}  // namespace trovex
