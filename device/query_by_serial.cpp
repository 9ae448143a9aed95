/*
 * Builds the QueryWay for a controller known by its serial number and hands it to queryController.
 * Here the network address has to be learnt by a request of its own, because the configuration
 * request is sent by address. A running loader ends the query early, and so does a missing
 * information line.
 */
#include "device/query_by_serial.h"

#include "device/controller_query.h"
#include "device/replies.h"
#include "device/requests.h"
#include "operation/port_access.h"

#include <string>

namespace trovex {
namespace {

// A controller can offer up to 127 lines in its seven count bits; a query by serial number asks
// for no more than these.
constexpr int kMaxInfoLines = 30;

}  // namespace

std::optional<ControllerReport> checkSN(OperationContext& ctx, SerialNo serialNo) {
    const Bytes infoRequest = rqDevInfoSN(serialNo);
    QueryWay way{
        .checkingLine = ctx.op.text(TextId::checkingSerialNo) + std::to_string(serialNo.value()),
        .infoRequest = infoRequest,
        .askInLoaderLink = [&infoRequest](OperationContext& ctx, std::unique_ptr<SerialPort>& port,
                                          ExchangeResult) -> std::optional<ExchangeResult> {
            // When the port does not reopen, the query ends without a report and without the
            // no-answer line.
            if (!reopenInLoaderLink(ctx, port)) return std::nullopt;
            ExchangeResult infoReply = exchange(ctx, *port, infoRequest, kReplyWaitMs);
            // An empty reply here gives the normal mode back; a timeout leaves the loader mode set.
            if (!infoReply.timedOut() && infoReply.reply.empty()) {
                ctx.bus.linkMode = LinkMode::Normal;
                ctx.op.addLine(ctx.op.text(TextId::noAnswer));
                return std::nullopt;
            }
            return infoReply;
        },
        .tellNoAnswer = [](OperationContext& ctx) { ctx.op.addLine(ctx.op.text(TextId::noAnswer)); },
        .identify =
            [serialNo](Operator& op, const DeviceInfo& info, ControllerReport& report) {
                // Taken from the request, not the reply, which may be too short to hold it.
                report.serialNo = serialNo;
                if (!info.LoaderActive()) return true;
                op.addLine(op.text(TextId::loaderActive));
                op.addLogFileLine(op.text(TextId::loaderActive));
                // A running loader is a full result: false skips the configuration and information
                // lines, yet the report counts as complete.
                report.complete = true;
                return false;
            },
        .learnNetAdr = [serialNo](OperationContext& ctx, SerialPort& port,
                                  ControllerReport& report) -> std::optional<NetAdr> {
            const auto netAdr = readNetAdr(exchange(ctx, port, rqGetNetAdr(serialNo), kReplyWaitMs).reply);
            // Without an address the configuration cannot be asked for, so the report goes back
            // with complete still false.
            if (!netAdr) {
                ctx.op.addLine(ctx.op.text(TextId::netAdrNotDetected));
                return std::nullopt;
            }
            report.netAdr = *netAdr;
            ctx.op.addLine(ctx.op.text(TextId::networkAddress) + std::to_string(*netAdr));
            return netAdr;
        },
        .maxInfoLines = kMaxInfoLines,
        .infoLinePrefix = "",
        .missingInfoLineEnds = true,
    };
    return queryController(ctx, way);
}

}  // namespace trovex
