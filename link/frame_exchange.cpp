/*
 * Frames the payload once and sends that same frame until a reply is long enough or the attempts
 * run out. Each attempt overwrites the outcome, so a timeout after a short reply gives TimedOut.
 */
#include "link/frame_exchange.h"

#include "link/framing.h"
#include "link/port_round.h"

#include <cstddef>
#include <utility>

namespace trovex {
namespace {

constexpr int kAttempts = 3;
// The test against it is strict: a 4-byte reply is tried again, a 5-byte one ends the loop.
constexpr std::size_t kLongestRetriedReply = 4;

}  // namespace

ExchangeOutcome exchangeFrames(SerialPort& port, LinkMode mode, const Bytes& payload, int waitMs) {
    const Bytes frame = GetPack(mode, payload);
    ExchangeOutcome outcome = TimedOut{};
    try {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const RoundResult round = sendAndCollect(port, frame, RoundWait::EventByte, waitMs, false);
            if (!round.signalled) {
                outcome = TimedOut{};
                continue;
            }
            // A signalled round that decodes to nothing still counts as Answered, with an empty
            // reply, and is tried again.
            Bytes reply = round.received.empty() ? Bytes{} : UnPack(mode, round.received);
            const bool ends = reply.size() > kLongestRetriedReply;
            outcome = Answered{std::move(reply)};
            if (ends) break;
        }
    } catch (const SerialError& error) {
        Answered* finished = std::get_if<Answered>(&outcome);
        return PortFailed{error.port(), error.failure(), finished ? std::move(finished->reply) : Bytes{}};
    }
    return outcome;
}

}  // namespace trovex
