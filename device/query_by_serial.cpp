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

std::optional<ControllerReport> askController(OperationContext& ctx, int serialNo) {
    Operator& op = ctx.op;
    auto port = openForOperation(ctx, TextId::checking);
    if (!port) return std::nullopt;
    op.WriteLog(op.text(TextId::checkingSerialNo) + std::to_string(serialNo));
    const std::uint16_t serialNoOnWire = serialNoBytes(serialNo);

    ExchangeResult infoReply = exchange(ctx, *port, rqDevInfoSN(serialNoOnWire), kReplyWaitMs);
    if (infoReply.timedOut()) {
        // A controller whose loader runs answers only in the loader mode.
        if (!reopenInLoaderLink(ctx, port)) return std::nullopt;
        infoReply = exchange(ctx, *port, rqDevInfoSN(serialNoOnWire), kReplyWaitMs);
        // An empty reply here gives the normal mode back; a timeout leaves the loader mode set.
        if (!infoReply.timedOut() && infoReply.reply.empty()) {
            ctx.bus.linkMode = cmNormal;
            op.addLine(op.text(TextId::noAnswer));
            return std::nullopt;
        }
    }

    const auto info = readDeviceInfo(infoReply.reply);
    if (!info) {
        op.addLine(op.text(TextId::noAnswer));
        return std::nullopt;
    }

    ControllerReport report;
    report.info = *info;
    report.serialNo = serialNo;
    op.clearLog();
    addTypeAndVersion(op, *info);
    if (info->LoaderActive()) {
        op.addLine(op.text(TextId::loaderActive));
        op.WriteLog(op.text(TextId::loaderActive));
        report.complete = true;
        return report;
    }
    op.WriteLog(detectLine(op, *info, serialNo));
    const int lineCount = std::min(info->offeredLines(), kMaxInfoLines);

    const auto netAdr = readNetAdr(exchange(ctx, *port, rqGetNetAdr(serialNoOnWire), kReplyWaitMs).reply);
    if (!netAdr) {
        op.addLine(op.text(TextId::netAdrNotDetected));
        return report;
    }
    report.netAdr = *netAdr;
    op.addLine(op.text(TextId::networkAddress) + std::to_string(*netAdr));

    report.config = readConfig(exchange(ctx, *port, rqConfig(*netAdr), kReplyWaitMs).reply);
    addConfig(op, report.config);
    op.addLine("");
    op.processMessages();

    addCodePageNote(op, lineCount);
    for (int line = 1; line <= lineCount && !ctx.portFailed; ++line) {
        const auto text = readInfoLine(
            exchange(ctx, *port, rqInfoLine(serialNoOnWire, static_cast<std::uint8_t>(line)), kReplyWaitMs).reply);
        if (!text) {
            op.addLine(op.text(TextId::wrongData));
            return report;
        }
        report.infoLines.push_back(*text);
        op.addLine(*text);
    }
    report.complete = !ctx.portFailed;
    return report;
}

}  // namespace

std::optional<ControllerReport> checkSN(OperationContext& ctx, int serialNo) {
    auto report = askController(ctx, serialNo);
    if (report) report->portFailed = ctx.portFailed;
    return report;
}

}  // namespace trovex
