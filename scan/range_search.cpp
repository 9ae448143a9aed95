/*
 * Searches the 16-bit serial numbers upwards from 0 by asking windows on the bus; the window and
 * its pending flag live in ScanState, and nextRange works out each following window.
 */
#include "scan/range_search.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "scan/device_report.h"
#include "scan/listen.h"
#include "scan/next_range.h"
#include "scan/scan_requests.h"

namespace trovex {
namespace {

constexpr std::uint16_t kFirstHigh = 0x7FFF;

}  // namespace

void searchRanges(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    scan.rangeLow = 0;
    scan.rangeHigh = kFirstHigh;
    scan.rangeHeard = false;
    scan.subnetList.clear();
    for (;;) {
        scan.frame = GetPack(LinkMode::Normal, rqRange(scan.rangeLow, scan.rangeHigh));
        const bool heard = sendAndListen(scan);
        ctx.op.processMessages();
        if (ctx.stop.requested() || ctx.portFailed) return;

        if (heard) {
            scan.rangeHeard = true;
            if (scan.rangeHigh != scan.rangeLow) {
                // A reply to [0, 0x7FFF] asks [0, 0x3FFF] next; if that stays silent, Step goes on
                // to [0x4000, 0x5FFF].
                nextRange(RangeKind::Narrow, scan.rangeLow, scan.rangeHigh);
                continue;
            }
            reportDevice(scan, scan.rangeLow);
            scan.rangeHeard = false;
            if (scan.rangeLow == kTopSerialNo || ctx.portFailed) return;
            nextRange(RangeKind::Grow, scan.rangeLow, scan.rangeHigh);
            continue;
        }

        if (scan.rangeHigh == kTopSerialNo) return;
        // A silent single number leaves nothing to halve, so the flag is dropped and growth
        // resumes just above it.
        if (scan.rangeHigh == scan.rangeLow) scan.rangeHeard = false;
        nextRange(scan.rangeHeard ? RangeKind::Step : RangeKind::Grow, scan.rangeLow, scan.rangeHigh);
    }
}

}  // namespace trovex
