/*
 * Runs one request and reply over the port: the payload is framed once, sent up to three times,
 * and the reply unframed. Failures become a status, a log line or both instead of an exception,
 * and a port failure is kept in the context, so later calls return at once.
 */
#include "link/exchange.h"

#include "link/framing.h"
#include "link/port_failure.h"
#include "link/port_round.h"

#include <exception>

namespace trovex {
namespace {

constexpr int kAttempts = 3;
constexpr std::size_t kLongestRetriedReply = 4;

}  // namespace

ExchangeResult exchange(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs) {
    using Status = ExchangeResult::Status;
    ExchangeResult result;
    if (ctx.portFailed) {
        result.status = Status::PortFailed;
        return result;
    }
    const LinkMode mode = ctx.bus.linkMode;
    try {
        const Bytes frame = GetPack(mode, payload);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const RoundResult round = sendAndCollect(port, frame, RoundWait::EventByte, waitMs, false);
            if (!round.signalled) {
                // Replaces what an earlier attempt got: a 3-byte reply followed by two timeouts
                // ends as TimedOut with an empty reply.
                result = {Status::TimedOut, {}};
                continue;
            }
            result = {Status::Answered, round.received.empty() ? Bytes{} : UnPack(mode, round.received)};
            // Short and empty replies go round again; after the third attempt the last one stands.
            if (result.reply.size() > kLongestRetriedReply) break;
        }
    } catch (const SerialError& error) {
        ctx.op.addLine(ctx.op.text(TextId::exchangeFailed));
        notePortFailure(ctx, error);
        result.status = Status::PortFailed;
    } catch (const std::exception&) {
        // Wide on purpose: whatever fails inside the exchange, not just the port, ends it with this line.
        ctx.op.addLine(ctx.op.text(TextId::exchangeFailed));
    }
    return result;
}

}  // namespace trovex
