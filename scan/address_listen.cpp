#include "scan/address_listen.h"

#include "device/requests.h"
#include "link/framing.h"
#include "link/port_round.h"
#include "operation/port_failure.h"

namespace trovex {

bool heardAtAddress(ScanState& scan, std::uint8_t address) {
    OperationContext& ctx = scan.ctx;
    if (ctx.portFailed) return true;
    try {
        // Whatever came is taken, so that the full waits that follow start on an empty port.
        const RoundResult round = sendAndCollect(*scan.port, GetPack(ctx.bus.linkMode, rqDevInfoNA(address)),
                                                 RoundWait::EventByte, kFirstListenMs, true);
        return round.signalled || !round.received.empty();
    } catch (const SerialError& error) {
        ctx.op.addLine(ctx.op.text(TextId::exchangeFailed));
        notePortFailure(ctx, error);
        return true;
    }
}

}  // namespace trovex
