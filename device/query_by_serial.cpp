#include "device/query_by_serial.h"

#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "link/port_access.h"

#include <algorithm>
#include <string>

namespace trovex {
namespace {

constexpr int kMaxInfoLines = 30;

}  // namespace

void checkSN(OperationContext& ctx) {
    Window& window = ctx.window;
    auto port = openForOperation(ctx, IDS_3);
    if (!port) return;
    window.WriteLog(window.text(IDS_32) + std::to_string(window.serialNo()));

    Bytes reply = ExPack(ctx, *port, rqDevInfoSN(serialNoField(window)), kReplyWaitMs);
    if (isTimeoutMarker(reply) && !ctx.portFailed) {
        // A controller whose loader runs answers only in the loader mode.
        ctx.state.oComMode = cmLoader;
        port.reset();
        port = OpenComInMode(ctx);
        if (!port) return;
        reply = ExPack(ctx, *port, rqDevInfoSN(serialNoField(window)), kReplyWaitMs);
        if (reply.empty()) {
            ctx.state.oComMode = cmNormal;
            window.addLine(window.text(IDS_5));
            return;
        }
    }

    const auto info = readDeviceInfo(reply);
    if (!info) {
        window.addLine(window.text(IDS_5));
        return;
    }

    window.clearLog();
    addTypeAndVersion(window, *info);
    if (info->LoaderActive()) {
        window.addLine(window.text(IDS_37));
        window.WriteLog(window.text(IDS_37));
        return;
    }
    window.WriteLog(detectLine(window, *info, window.serialNo()));
    const int lineCount = std::min(info->offeredLines(), kMaxInfoLines);

    const auto netAdr = readNetAdr(ExPack(ctx, *port, rqGetNetAdr(serialNoField(window)), kReplyWaitMs));
    if (!netAdr) {
        window.addLine(window.text(IDS_42));
        return;
    }
    window.setNetAdr(*netAdr);
    window.addLine(window.text(IDS_43) + std::to_string(window.netAdr()));

    addConfig(window, ExPack(ctx, *port, rqConfig(netAdrField(window)), kReplyWaitMs));
    window.addLine("");
    window.processMessages();

    addCodePageNote(window, lineCount);
    for (int line = 1; line <= lineCount && !ctx.portFailed; ++line) {
        const auto text = readInfoLine(
            ExPack(ctx, *port, rqInfoLine(serialNoField(window), static_cast<std::uint8_t>(line)), kReplyWaitMs));
        if (!text) {
            window.addLine(window.text(IDS_47));
            break;
        }
        window.addLine(*text);
    }
}

}  // namespace trovex
