/*
 * Runs one request and reply in the context's link mode and reduces the outcome to a status with
 * its bytes. Once the context is marked as failed, the port is not touched again.
 */
#include "operation/exchange.h"

#include "link/frame_exchange.h"
#include "operation/port_failure.h"

#include <utility>
#include <variant>

namespace trovex {

ExchangeResult exchange(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs) {
    using Status = ExchangeResult::Status;
    if (ctx.portFailed) return {Status::PortFailed, {}};

    ExchangeOutcome outcome = exchangeFrames(port, ctx.bus.linkMode, payload, waitMs);
    if (Answered* answered = std::get_if<Answered>(&outcome)) return {Status::Answered, std::move(answered->reply)};
    if (std::holds_alternative<TimedOut>(outcome)) return {Status::TimedOut, {}};

    // Only this outcome is logged and noted in the context; it also hands on the last reply, where
    // a timeout gives no bytes.
    PortFailed& failed = std::get<PortFailed>(outcome);
    ctx.op.addLine(ctx.op.text(TextId::exchangeFailed));
    notePortFailure(ctx, failed.port, failed.reason);
    return {Status::PortFailed, std::move(failed.lastReply)};
}

}  // namespace trovex
