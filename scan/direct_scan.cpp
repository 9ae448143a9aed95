/*
 * Walks a list of addresses in the loader link and passes each serial number learned there to
 * reportDevice, which asks the device again by that number. The last operator line serves as the
 * progress line: replaced at each address, deleted before a report and added anew after it.
 */
#include "scan/direct_scan.h"

#include "device/replies.h"
#include "device/requests.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "scan/address_listen.h"
#include "scan/device_report.h"

#include <string>
#include <vector>

namespace trovex {
namespace {

constexpr const char* kBlankLine = " ";

}  // namespace

std::vector<std::uint8_t> netAdrsIn(NetAdrRange range) {
    std::vector<std::uint8_t> addresses;
    // Counts in an int because a std::uint8_t would wrap after 255 and never pass a last address
    // of 255. A range whose first lies above its last gives an empty list.
    for (int address = range.first.value(); address <= range.last.value(); ++address)
        addresses.push_back(static_cast<std::uint8_t>(address));
    return addresses;
}

void directScan(ScanState& scan, const std::vector<std::uint8_t>& addresses, DirectScanWaits waits,
                const std::function<void(std::size_t asked, std::size_t total)>& progress) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    if (!reopenInLoaderLink(ctx, scan.port)) {
        // The error box has said why; the scan did not run to its end.
        scan.broken = true;
        return;
    }
    op.addLine(op.text(TextId::directScanStarted));
    op.addLogFileLine(op.text(TextId::directScanStarted));

    op.addLine(kBlankLine);  // the progress line from here on
    for (std::size_t asked = 0; asked < addresses.size(); ++asked) {
        const std::uint8_t address = addresses[asked];
        op.replaceLastLine(op.text(TextId::seekingAddress) + std::to_string(address));
        if (progress) progress(asked, addresses.size());
        op.processMessages();
        if (ctx.stop.requested()) break;

        // A failed port counts as heard, so it is not skipped as a silent address but goes on to
        // the port test below.
        if (waits == DirectScanWaits::ShortFirst && !heardAtAddress(scan, address)) continue;
        const ExchangeResult reply = exchange(ctx, *scan.port, rqDevInfoNA(address), kReplyWaitMs);
        // The exchange's lines and the port's reason stay below the progress line.
        if (reply.portFailed()) return;
        const auto info = readDeviceInfo(reply.reply);
        if (!info || !info->SerialNo) continue;

        op.deleteLastLine();
        reportDevice(scan, *info->SerialNo, std::nullopt, NetAdr(address));
        if (ctx.portFailed) return;
        op.addLine(kBlankLine);
    }
    // Reached at the end of the list and on a stop; clears the last address sought.
    op.replaceLastLine(kBlankLine);
}

}  // namespace trovex
