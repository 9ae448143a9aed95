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
namespace {

std::optional<ControllerReport> askController(OperationContext& ctx, int netAdr) {
    Operator& op = ctx.op;
    auto port = openForOperation(ctx, TextId::checking);
    if (!port) return std::nullopt;
    op.WriteLog(op.text(TextId::checkingNetAdr) + std::to_string(netAdr));

    ExchangeResult infoReply = exchange(ctx, *port, rqDevInfoNA(netAdrByte(netAdr)), kReplyWaitMs);
    if (infoReply.timedOut()) {
        // A controller whose loader runs answers only in the loader mode.
        try {
            port->purge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
        } catch (const SerialError& error) {
            notePortFailure(ctx, error);
        }
        if (!ctx.portFailed) {
            ctx.serial.sleep(20);
            if (!reopenInLoaderLink(ctx, port, 100)) return std::nullopt;
            infoReply = exchange(ctx, *port, rqDevInfoNA(netAdrByte(netAdr)), kReplyWaitMs);
        }
    }

    const auto info = readDeviceInfo(infoReply.reply);
    if (!info) {
        ctx.bus.linkMode = cmNormal;
        op.addLine(op.text(TextId::noAnswer));
        op.WriteLog(op.text(TextId::noAnswer));
        return std::nullopt;
    }

    ControllerReport report;
    report.info = *info;
    if (info->NetAdr) report.netAdr = *info->NetAdr;
    op.clearLog();
    addTypeAndVersion(op, *info);
    if (info->SerialNo) {
        report.serialNo = asSerialNoField(*info->SerialNo);
        op.addLine(op.text(TextId::serialNumber) + std::to_string(*report.serialNo));
    }
    op.WriteLog(detectLine(op, *info, report.serialNo));
    const int lineCount = info->offeredLines();

    report.config = readConfig(exchange(ctx, *port, rqConfig(netAdrByte(netAdr)), kReplyWaitMs).reply);
    addConfig(op, report.config);
    op.addLine("");
    op.processMessages();

    // Information lines are asked by serial number, which this reply did not hold.
    if (!report.serialNo) return report;
    addCodePageNote(op, lineCount);
    for (int line = 1; line <= lineCount && !ctx.portFailed; ++line) {
        const ExchangeResult lineReply = exchange(
            ctx, *port, rqInfoLine(serialNoBytes(*report.serialNo), static_cast<std::uint8_t>(line)), kReplyWaitMs);
        report.infoLines.push_back(readInfoLine(lineReply.reply).value_or(""));
        op.addLine(">> " + report.infoLines.back());
    }
    report.complete = !ctx.portFailed;
    return report;
}

}  // namespace

std::optional<ControllerReport> checkNetAddr(OperationContext& ctx, int netAdr) {
    auto report = askController(ctx, netAdr);
    if (report) report->portFailed = ctx.portFailed;
    return report;
}

}  // namespace trovex
