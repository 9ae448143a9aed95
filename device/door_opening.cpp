/*
 * Sends one open-door request over a freshly opened port and sorts the result into a DoorOutcome.
 */
#include "device/door_opening.h"

#include "device/operation_start.h"
#include "device/requests.h"
#include "operation/exchange.h"

namespace trovex {

DoorOutcome openDoor(OperationContext& ctx, NetAdr netAdr) {
    auto port = openForOperation(ctx, TextId::openingDoor);
    if (!port) return DoorOutcome::PortFailed;
    const ExchangeResult result = exchange(ctx, *port, rqOpenDoor(netAdr), kReplyWaitMs);
    ctx.op.addLine(ctx.op.text(TextId::openDoorSent));
    // Checked before the timeout, so a port that failed on the way is not reported as Unanswered.
    if (ctx.portFailed) return DoorOutcome::PortFailed;
    return result.timedOut() ? DoorOutcome::Unanswered : DoorOutcome::Answered;
}

}  // namespace trovex
