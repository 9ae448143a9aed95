#include "device/query_by_address.h"

#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "link/port_access.h"
#include "link/port_failure.h"

#include <optional>
#include <string>

namespace trovex {

void checkNetAddr(OperationContext& ctx) {
    Window& window = ctx.window;
    auto port = openForOperation(ctx, IDS_3);
    if (!port) return;
    window.WriteLog(window.text(IDS_4) + std::to_string(window.netAdr()));

    Bytes reply = ExPack(ctx, *port, rqDevInfoNA(netAdrField(window)), kReplyWaitMs);
    if (isTimeoutMarker(reply) && !ctx.portFailed) {
        // A controller whose loader runs answers only in the loader mode.
        ctx.state.oComMode = cmLoader;
        try {
            port->purge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
        } catch (const SerialError& error) {
            notePortFailure(ctx, error);
        }
        if (!ctx.portFailed) {
            ctx.serial.sleep(20);
            port.reset();
            ctx.serial.sleep(100);
            port = OpenComInMode(ctx);
            if (!port) return;
            reply = ExPack(ctx, *port, rqDevInfoNA(netAdrField(window)), kReplyWaitMs);
        }
    }

    const auto info = readDeviceInfo(reply);
    if (!info) {
        ctx.state.oComMode = cmNormal;
        window.addLine(window.text(IDS_5));
        window.WriteLog(window.text(IDS_5));
        return;
    }

    window.clearLog();
    addTypeAndVersion(window, *info);
    std::optional<int> serialNo;
    if (info->SerialNo) {
        window.setSerialNo(*info->SerialNo);
        serialNo = window.serialNo();  // the field turns 0 into 1
        window.addLine(window.text(IDS_9) + std::to_string(*serialNo));
    }
    window.WriteLog(detectLine(window, *info, serialNo));
    const int lineCount = info->offeredLines();

    addConfig(window, ExPack(ctx, *port, rqConfig(netAdrField(window)), kReplyWaitMs));
    window.addLine("");
    window.processMessages();

    // Without the serial number the lines would be asked of whatever
    // controller seSN still names.
    if (!serialNo) return;
    addCodePageNote(window, lineCount);
    for (int line = 1; line <= lineCount && !ctx.portFailed; ++line) {
        const Bytes lineReply =
            ExPack(ctx, *port, rqInfoLine(serialNoField(window), static_cast<std::uint8_t>(line)), kReplyWaitMs);
        window.addLine(">> " + readInfoLine(lineReply).value_or(""));
    }
}

}  // namespace trovex
