#include "scan/direct_scan.h"

#include "device/replies.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "link/port_access.h"
#include "scan/device_report.h"

#include <string>

namespace trovex {
namespace {

constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 255;
constexpr const char* kBlankLine = " ";

}  // namespace

void DirectScan(ScanState& scan) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    if (!reopenInLoaderLink(ctx, scan.port)) {
        // The error box has said why; the scan did not run to its end.
        scan.broken = true;
        return;
    }
    op.addLine(op.text(TextId::directScanStarted));
    op.WriteLog(op.text(TextId::directScanStarted));

    op.addLine(kBlankLine);  // the progress line from here on
    for (int address = kFirstAddress; address <= kLastAddress; ++address) {
        op.replaceLastLine(op.text(TextId::seekingAddress) + std::to_string(address));
        op.processMessages();
        if (ctx.stop.requested()) break;

        const ExchangeResult reply =
            exchange(ctx, *scan.port, rqDevInfoNA(static_cast<std::uint8_t>(address)), kReplyWaitMs);
        // The exchange's lines and the port's reason stay below the progress line.
        if (reply.portFailed()) return;
        const auto info = readDeviceInfo(reply.reply);
        if (!info || !info->SerialNo) continue;

        op.deleteLastLine();
        ReportDevice(scan, *info->SerialNo);
        if (ctx.portFailed) return;
        op.addLine(kBlankLine);
    }
    op.replaceLastLine(kBlankLine);
}

}  // namespace trovex
