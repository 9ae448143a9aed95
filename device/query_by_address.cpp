#include "device/query_by_address.h"

#include "device/controller_query.h"
#include "device/field_bytes.h"
#include "device/requests.h"
#include "operation/port_access.h"
#include "operation/port_failure.h"

#include <limits>
#include <string>

namespace trovex {

std::optional<ControllerReport> checkNetAddr(OperationContext& ctx, int netAdr) {
    const Bytes infoRequest = rqDevInfoNA(netAdrByte(netAdr));
    QueryWay way{
        .checkingLine = ctx.op.text(TextId::checkingNetAdr) + std::to_string(netAdr),
        .infoRequest = infoRequest,
        .askInLoaderLink = [&infoRequest](OperationContext& ctx, std::unique_ptr<SerialPort>& port,
                                          ExchangeResult timedOut) -> std::optional<ExchangeResult> {
            try {
                port->purge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
            } catch (const SerialError& error) {
                notePortFailure(ctx, error);
            }
            if (ctx.portFailed) return timedOut;
            ctx.serial.sleep(20);
            if (!reopenInLoaderLink(ctx, port, 100)) return std::nullopt;
            return exchange(ctx, *port, infoRequest, kReplyWaitMs);
        },
        .tellNoAnswer =
            [](OperationContext& ctx) {
                ctx.bus.linkMode = LinkMode::Normal;
                ctx.op.addLine(ctx.op.text(TextId::noAnswer));
                ctx.op.WriteLog(ctx.op.text(TextId::noAnswer));
            },
        .identify =
            [](Operator& op, const DeviceInfo& info, ControllerReport& report) {
                if (info.NetAdr) report.netAdr = *info.NetAdr;
                if (info.SerialNo) {
                    report.serialNo = asSerialNoField(*info.SerialNo);
                    op.addLine(op.text(TextId::serialNumber) + std::to_string(*report.serialNo));
                }
                return true;
            },
        .learnNetAdr = [netAdr](OperationContext&, SerialPort&, ControllerReport&) -> std::optional<std::uint8_t> {
            return netAdrByte(netAdr);
        },
        .maxInfoLines = std::numeric_limits<int>::max(),
        .infoLinePrefix = ">> ",
        .missingInfoLineEnds = false,
    };
    return queryController(ctx, way);
}

}  // namespace trovex
