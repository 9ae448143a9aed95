#include "link/exchange.h"

#include "link/framing.h"
#include "link/port_failure.h"

#include <exception>

namespace trovex {
namespace {

constexpr int kAttempts = 3;
constexpr std::size_t kLongestRetriedReply = 4;
const Bytes kTimeoutMarker{'Z'};

}  // namespace

bool isTimeoutMarker(const Bytes& result) { return result == kTimeoutMarker; }

Bytes ExPack(OperationContext& ctx, SerialPort& port, const Bytes& payload, int waitMs) {
    Bytes result;
    if (ctx.portFailed) return result;
    const std::int32_t mode = ctx.state.oComMode;
    try {
        const Bytes frame = GetPack(mode, payload);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            // No purge first: a late reply is read together with the next one.
            if (!frame.empty()) port.write(frame);
            port.bytesWaiting();  // clears the port's errors
            if (!port.waitForEventByte(waitMs)) {
                result = kTimeoutMarker;
                continue;
            }
            const std::size_t waiting = port.bytesWaiting();
            if (waiting == 0) {
                result.clear();
                continue;
            }
            result = UnPack(mode, port.read(waiting));
            if (result.size() > kLongestRetriedReply) break;
        }
    } catch (const SerialError& error) {
        ctx.window.addLine(ctx.window.text(IDS_2));
        notePortFailure(ctx, error);
    } catch (const std::exception&) {
        // Wide on purpose: whatever fails inside the exchange, not just the port, ends it with this line.
        ctx.window.addLine(ctx.window.text(IDS_2));
    }
    return result;
}

}  // namespace trovex
