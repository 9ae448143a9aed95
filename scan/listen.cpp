/*
 * Sends `scan.frame` and tells whether any byte came back. lineIsQuiet overwrites that shared
 * frame, so the frame must be set again before listening for another request.
 */
#include "scan/listen.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "link/port_round.h"
#include "operation/port_failure.h"
#include "scan/scan_requests.h"

namespace trovex {
namespace {

constexpr int kCountedQuietListens = 8;
constexpr int kMostHeardOnAQuietLine = 1;

}  // namespace

bool sendAndListen(ScanState& scan) {
    if (scan.ctx.portFailed) return true;
    try {
        // No purge first, so a late answer makes this listen hear; what came is dropped.
        const RoundResult round = sendAndCollect(*scan.port, scan.frame, RoundWait::AnyByte, kListenMs, true);
        return round.signalled || !round.received.empty();
    } catch (const SerialError& error) {
        notePortFailure(scan.ctx, error);
        return true;
    }
}

bool lineIsQuiet(ScanState& scan) {
    scan.frame = GetPack(LinkMode::Normal, rqQuietLine());
    sendAndListen(scan);
    int heard = 0;
    for (int listen = 0; listen < kCountedQuietListens && !scan.ctx.portFailed; ++listen) {
        if (sendAndListen(scan)) ++heard;
    }
    // A failure during a counted listen adds just one to `heard`, which alone would still pass as
    // quiet; hence the separate port test.
    return !scan.ctx.portFailed && heard <= kMostHeardOnAQuietLine;
}

}  // namespace trovex
