/*
 * Builds the QueryWay for a controller known by its network address and hands it to
 * queryController. The address asked also serves the configuration request, so nothing has to be
 * learnt for it. Information lines have no limit beyond the count offered, and one that is missing
 * counts as empty.
 */
#include "device/query_by_address.h"

#include "core/shell/field_rules.h"
#include "device/controller_query.h"
#include "device/requests.h"
#include "operation/port_access.h"
#include "operation/port_failure.h"

#include <limits>
#include <string>

namespace trovex {

std::optional<ControllerReport> checkNetAddr(OperationContext& ctx, NetAdr netAdr) {
    // The retry lambda keeps a reference to this, which holds because queryController finishes
    // before the function returns.
    const Bytes infoRequest = rqDevInfoNA(netAdr);
    QueryWay way{
        .checkingLine = ctx.op.text(TextId::checkingNetAdr) + std::to_string(netAdr.value()),
        .infoRequest = infoRequest,
        .askInLoaderLink = [&infoRequest](OperationContext& ctx, std::unique_ptr<SerialPort>& port,
                                          ExchangeResult timedOut) -> std::optional<ExchangeResult> {
            try {
                port->purge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
            } catch (const SerialError& error) {
                notePortFailure(ctx, error);
            }
            // Returning the timed-out result, not nothing, lets the query go on to read it, so a
            // reply too short still reaches tellNoAnswer.
            if (ctx.portFailed) return timedOut;
            ctx.serial.sleep(20);
            if (!reopenInLoaderLink(ctx, port, 100)) return std::nullopt;
            return exchange(ctx, *port, infoRequest, kReplyWaitMs);
        },
        .tellNoAnswer =
            [](OperationContext& ctx) {
                // Without this the loader mode would carry over to the next operation, since
                // keepLoaderElseNormal leaves it set.
                ctx.bus.linkMode = LinkMode::Normal;
                ctx.op.addLine(ctx.op.text(TextId::noAnswer));
                ctx.op.addLogFileLine(ctx.op.text(TextId::noAnswer));
            },
        .identify =
            [](Operator& op, const DeviceInfo& info, ControllerReport& report) {
                if (info.NetAdr) report.netAdr = *info.NetAdr;
                if (info.SerialNo) {
                    // Later information-line requests use this adjusted number; without a serial
                    // number in the reply the query stops before them.
                    report.serialNo = serialNoAsFieldHolds(*info.SerialNo);
                    op.addLine(op.text(TextId::serialNumber) + std::to_string(report.serialNo->value()));
                }
                return true;
            },
        .learnNetAdr = [netAdr](OperationContext&, SerialPort&, ControllerReport&) -> std::optional<NetAdr> {
            return netAdr;
        },
        .maxInfoLines = std::numeric_limits<int>::max(),
        .infoLinePrefix = ">> ",
        .missingInfoLineEnds = false,
    };
    return queryController(ctx, way);
}

}  // namespace trovex
