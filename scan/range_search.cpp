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
    scan.RangeLow = 0;
    scan.RangeHigh = kFirstHigh;
    scan.RangeHeard = false;
    scan.SubnetList.clear();
    for (;;) {
        scan.frame = GetPack(LinkMode::Normal, rqRange(scan.RangeLow, scan.RangeHigh));
        const bool heard = SendAndListen(scan);
        ctx.op.processMessages();
        if (ctx.stop.requested() || ctx.portFailed) return;

        if (heard) {
            scan.RangeHeard = true;
            if (scan.RangeHigh != scan.RangeLow) {
                NextRange(RangeKind::Narrow, scan.RangeLow, scan.RangeHigh);
                continue;
            }
            ReportDevice(scan, scan.RangeLow);
            scan.RangeHeard = false;
            if (scan.RangeLow == kTopSerialNo || ctx.portFailed) return;
            NextRange(RangeKind::Grow, scan.RangeLow, scan.RangeHigh);
            continue;
        }

        if (scan.RangeHigh == kTopSerialNo) return;
        if (scan.RangeHigh == scan.RangeLow) scan.RangeHeard = false;
        NextRange(scan.RangeHeard ? RangeKind::Step : RangeKind::Grow, scan.RangeLow, scan.RangeHigh);
    }
}

}  // namespace trovex
