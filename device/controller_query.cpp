/*
 * Runs a controller query as a fixed sequence, with a QueryWay supplying the steps that differ
 * between query kinds. It opens the port, asks for device information, tries the loader mode after
 * a timeout, then gathers configuration and information lines into one ControllerReport. Before
 * the device information is read, a stop yields no report; after it, a stop yields the report as
 * filled so far.
 */
#include "device/controller_query.h"

#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"

#include <algorithm>

namespace trovex {
namespace {

std::optional<ControllerReport> askController(OperationContext& ctx, const QueryWay& way) {
    Operator& op = ctx.op;
    auto port = openForOperation(ctx, TextId::checking);
    if (!port) return std::nullopt;
    op.addLogFileLine(way.checkingLine);

    ExchangeResult infoReply = exchange(ctx, *port, way.infoRequest, kReplyWaitMs);
    // The port goes in by reference because the retry may reopen it; the later exchanges use
    // whatever port it leaves.
    if (infoReply.timedOut()) {
        // A controller whose loader runs answers only in the loader mode.
        auto again = way.askInLoaderLink(ctx, port, std::move(infoReply));
        if (!again) return std::nullopt;
        infoReply = std::move(*again);
    }

    const auto info = readDeviceInfo(infoReply.reply);
    if (!info) {
        way.tellNoAnswer(ctx);
        return std::nullopt;
    }

    ControllerReport report;
    report.info = *info;
    op.clearLog();
    addTypeAndVersion(op, *info);
    if (!way.identify(op, *info, report)) return report;
    op.addLogFileLine(detectLine(op, *info, report.serialNo));
    // InfoFlags 0x28 offers 40 lines, which a limit of 30 cuts to 30.
    const int lineCount = std::min(info->offeredLines(), way.maxInfoLines);

    const auto netAdr = way.learnNetAdr(ctx, *port, report);
    if (!netAdr) return report;
    // A reply too short for the configuration does not end the query: the field stays empty and
    // nothing is shown for it.
    report.config = readConfig(exchange(ctx, *port, rqConfig(*netAdr), kReplyWaitMs).reply);
    addConfig(op, report.config);
    op.addLine("");
    op.processMessages();

    // Information lines are asked by serial number, which the controller may not have told.
    if (!report.serialNo) return report;
    addCodePageNote(op, lineCount);
    // Starts at 1 because argument 0 asks for the device information instead.
    for (int line = 1; line <= lineCount && !ctx.portFailed; ++line) {
        const auto text = readInfoLine(
            exchange(ctx, *port, rqInfoLine(*report.serialNo, static_cast<std::uint8_t>(line)), kReplyWaitMs).reply);
        if (!text && way.missingInfoLineEnds) {
            op.addLine(op.text(TextId::wrongData));
            return report;
        }
        // A missing line is stored as empty, so line n stays at index n - 1.
        report.infoLines.push_back(text.value_or(""));
        op.addDeviceLine(way.infoLinePrefix, report.infoLines.back());
    }
    report.complete = !ctx.portFailed;
    return report;
}

}  // namespace

std::optional<ControllerReport> queryController(OperationContext& ctx, const QueryWay& way) {
    auto report = askController(ctx, way);
    // Set here so that a report from any of the early returns carries it too.
    if (report) report->portFailed = ctx.portFailed;
    return report;
}

}  // namespace trovex
