#include "scan/direct_scan.h"

#include "device/replies.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "link/link_mode.h"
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
    Window& window = ctx.window;
    ctx.state.oComMode = cmLoader;
    scan.port.reset();
    scan.port = OpenComInMode(ctx);
    if (!scan.port) {
        // The error box has said why; the scan did not run to its end.
        ctx.state.ScanIdle = true;
        return;
    }
    window.addLine(window.text(IDS_127));
    window.WriteLog(window.text(IDS_127));

    window.addLine(kBlankLine);  // the progress line from here on
    for (int address = kFirstAddress; address <= kLastAddress; ++address) {
        window.replaceLastLine(window.text(IDS_129) + std::to_string(address));
        window.processMessages();
        if (ctx.state.ScanIdle) break;

        const Bytes reply = ExPack(ctx, *scan.port, rqDevInfoNA(static_cast<std::uint8_t>(address)), kReplyWaitMs);
        // The exchange's lines and the port's reason stay below the progress line.
        if (ctx.portFailed) return;
        const auto info = readDeviceInfo(reply);
        if (!info || !info->SerialNo) continue;

        window.deleteLastLine();
        ReportDevice(scan, *info->SerialNo);
        if (ctx.portFailed) return;
        window.addLine(kBlankLine);
    }
    window.replaceLastLine(kBlankLine);
}

}  // namespace trovex
