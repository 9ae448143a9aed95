#include "scan/bus_scan.h"

#include "device/operation_start.h"
#include "link/link_mode.h"
#include "operation/port_access.h"
#include "scan/direct_scan.h"
#include "scan/listen.h"
#include "scan/range_search.h"
#include "scan/scan_state.h"
#include "scan/subnet_scan.h"

namespace trovex {
namespace {

void reportNoisyLine(Operator& op) {
    op.addLine("");
    op.addLine(op.text(TextId::errorBanner));
    op.addLine(op.text(TextId::scanImpossible));
    op.addLine(op.text(TextId::converterDefective));
    op.addLine(op.text(TextId::checkWiring));
    op.addLine(op.text(TextId::errorBanner));
    op.addLogFileLine(op.text(TextId::scanImpossible));
}

// The converters found during a sub-network scan join the list and get theirs in turn.
void scanSubnets(ScanState& scan) {
    for (std::size_t next = 0; next < scan.subnetList.size() && !scan.ctx.portFailed; ++next) {
        scanSubnet(scan, scan.subnetList[next]);
    }
}

// Everything between opening the port and the ending. A scan whose port did not open, or whose
// line is not quiet, is broken and ends as a stopped one; a failed port ends it where it fails.
void runScan(ScanState& scan, const std::optional<BootloaderSeek>& seek) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    if (!scan.port) {
        scan.broken = true;  // the error box has said why
        return;
    }
    op.addLine(op.text(TextId::scanStarted));
    op.addLogFileLine(op.text(TextId::scanStartedLog));

    if (!lineIsQuiet(scan)) {
        if (!ctx.portFailed) reportNoisyLine(op);
        scan.broken = true;
        return;
    }
    searchRanges(scan);
    if (ctx.portFailed) return;
    // The window's direct scan waits in full; a seek, as it asks.
    const DirectScanWaits waits = seek ? seek->waits : DirectScanWaits::Full;
    const auto progress = seek ? seek->progress : nullptr;
    if (scan.foundCount() == 0) {
        directScan(scan, netAdrsIn(NetAdrRange{}), waits, progress);
        return;
    }
    scanSubnets(scan);
    if (!seek || ctx.portFailed || ctx.stop.requested()) return;
    const std::vector<std::uint8_t> unheld = unheldNetAdrs(scan.found, seek->range);
    if (!unheld.empty()) directScan(scan, unheld, waits, progress);
}

// True when the scan completed.
bool endScan(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    scan.port.reset();
    op.addLine("");
    const bool completed = !ctx.stop.requested() && !scan.broken && !ctx.portFailed;
    const TextId outcome = completed ? TextId::scanCompleted : TextId::scanInterrupted;
    op.addLine(op.text(outcome));
    op.addLogFileLine(op.text(outcome));
    return completed;
}

}  // namespace

ScanOutcome scanBus(OperationContext& ctx, const std::optional<BootloaderSeek>& seek) {
    startLog(ctx.op);
    ctx.op.processMessages();

    ctx.bus.linkMode = LinkMode::Normal;
    ScanState scan(ctx);
    scan.port = openInLinkMode(ctx);
    runScan(scan, seek);
    const bool completed = endScan(scan);
    return ScanOutcome{completed, std::move(scan.found), ctx.portFailed};
}

}  // namespace trovex
