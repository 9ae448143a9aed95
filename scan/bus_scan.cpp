#include "scan/bus_scan.h"

#include "device/operation_start.h"
#include "link/link_mode.h"
#include "link/port_access.h"
#include "scan/direct_scan.h"
#include "scan/listen.h"
#include "scan/range_search.h"
#include "scan/scan_state.h"
#include "scan/subnet_scan.h"

namespace trovex {
namespace {

void reportNoisyLine(Operator& op) {
    op.addLine("");
    op.addLine(op.text(IDS_135));
    op.addLine(op.text(IDS_136));
    op.addLine(op.text(IDS_137));
    op.addLine(op.text(IDS_138));
    op.addLine(op.text(IDS_135));
    op.WriteLog(op.text(IDS_136));
}

// The converters found during a sub-network scan join the list and get theirs in turn.
void scanSubnets(ScanState& scan) {
    for (std::size_t next = 0; next < scan.SubnetList.size() && !scan.ctx.portFailed; ++next) {
        const std::uint16_t serialNo = scan.SubnetList[next];
        ScanSubnet(scan, serialNo);
    }
}

// Everything between opening the port and the ending. A scan whose port did not open, or whose
// line is not quiet, is broken and ends as a stopped one; a failed port ends it where it fails.
void runScan(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    if (!scan.port) {
        scan.broken = true;  // the error box has said why
        return;
    }
    op.addLine(op.text(IDS_133));
    op.WriteLog(op.text(IDS_134));

    if (!LineIsQuiet(scan)) {
        if (!ctx.portFailed) reportNoisyLine(op);
        scan.broken = true;
        return;
    }
    searchRanges(scan);
    if (ctx.portFailed) return;
    if (scan.FoundCount() == 0)
        DirectScan(scan);
    else
        scanSubnets(scan);
}

// True when the scan completed.
bool endScan(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    scan.port.reset();
    op.addLine("");
    const bool completed = !ctx.stop.requested() && !scan.broken && !ctx.portFailed;
    const TextId outcome = completed ? IDS_142 : IDS_141;
    op.addLine(op.text(outcome));
    op.WriteLog(op.text(outcome));
    return completed;
}

}  // namespace

ScanOutcome scanBus(OperationContext& ctx) {
    startLog(ctx.op);
    ctx.op.processMessages();

    ctx.bus.linkMode = cmNormal;
    ScanState scan(ctx);
    scan.port = openInLinkMode(ctx);
    runScan(scan);
    const bool completed = endScan(scan);
    return ScanOutcome{completed, std::move(scan.found), ctx.portFailed};
}

}  // namespace trovex
