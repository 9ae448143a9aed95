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

void reportNoisyLine(Window& window) {
    window.addLine("");
    window.addLine(window.text(IDS_135));
    window.addLine(window.text(IDS_136));
    window.addLine(window.text(IDS_137));
    window.addLine(window.text(IDS_138));
    window.addLine(window.text(IDS_135));
    window.WriteLog(window.text(IDS_136));
}

// The converters found during a sub-network scan join the list and get theirs in turn.
void scanSubnets(ScanState& scan) {
    for (std::size_t next = 0; next < scan.SubnetList.size() && !scan.ctx.portFailed; ++next) {
        const std::uint16_t serialNo = scan.SubnetList[next];
        ScanSubnet(scan, serialNo);
    }
}

// Everything between opening the port and the ending. A scan whose port did not open, or whose
// line is not quiet, sets ScanIdle as a stop does; a failed port ends it where it fails.
void runScan(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    Window& window = ctx.window;
    if (!scan.port) {
        ctx.state.ScanIdle = true;  // the error box has said why
        return;
    }
    window.addLine(window.text(IDS_133));
    window.WriteLog(window.text(IDS_134));

    if (!LineIsQuiet(scan)) {
        if (!ctx.portFailed) reportNoisyLine(window);
        ctx.state.ScanIdle = true;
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
    Window& window = ctx.window;
    scan.port.reset();
    window.addLine("");
    const bool completed = !ctx.state.ScanIdle && !ctx.portFailed;
    const TextId outcome = completed ? IDS_142 : IDS_141;
    window.addLine(window.text(outcome));
    window.WriteLog(window.text(outcome));
    ctx.state.ScanIdle = true;
    window.setCheckNetAddrCaption(window.text(IDS_114));
    return completed;
}

}  // namespace

std::optional<ScanOutcome> startOrStopScan(OperationContext& ctx) {
    if (!ctx.state.ScanIdle) {
        ctx.state.ScanIdle = true;
        return std::nullopt;
    }
    Window& window = ctx.window;
    ctx.state.ScanIdle = false;
    window.setCheckNetAddrCaption(window.text(IDS_132));
    startLog(window);
    window.processMessages();

    ctx.state.oComMode = cmNormal;
    ScanState scan(ctx);
    scan.port = OpenComInMode(ctx);
    runScan(scan);
    const bool completed = endScan(scan);
    return ScanOutcome{completed, std::move(scan.found)};
}

}  // namespace trovex
