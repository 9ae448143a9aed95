/*
 * Questions one device by its serial number and turns the replies into operator lines, a log-file
 * line and an entry in `scan.found`. The device information comes first and everything else
 * depends on it; the information line is asked only when no loader runs. Converters gather in
 * `scan.subnetList`, from which the bus scan takes its sub-network scans.
 */
#include "scan/device_report.h"

#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "operation/exchange.h"
#include "scan/scan_requests.h"

#include <algorithm>
#include <string>

namespace trovex {
namespace {

// Fixed English texts, not in the catalogue.
constexpr const char* kActiveBootloader = " Active bootloader.";
constexpr const char* kNetworkAddressIs = " Network Address is";
constexpr const char* kSerialNumberIs = " Serial number is";
constexpr const char* kInfoLineIndent = "   ";

std::string quoted(int value) { return std::string(" \"").append(std::to_string(value)).append("\"."); }

// For the third device, at address 5: #3 Network Address is "5". Serial number is "1234".
std::string deviceLine(std::int32_t number, const DeviceInfo& info, SerialNo serialNo) {
    std::string line = std::string("#").append(std::to_string(number));
    // A reply too short to hold the address is taken for a loader's.
    if (info.LoaderActive() || !info.NetAdr)
        line += kActiveBootloader;
    else
        line += kNetworkAddressIs + quoted(*info.NetAdr);
    return line + kSerialNumberIs + quoted(serialNo.value());
}

// A device that gave no address is logged with address 0.
std::string foundLogLine(const Operator& op, const DeviceInfo& info, SerialNo serialNo) {
    return op.text(TextId::detectedType) + hexByte(info.DevType) + op.text(TextId::detectedNetAdr) +
           std::to_string(info.NetAdr.value_or(0)) + op.text(TextId::detectedSerialNo) +
           std::to_string(serialNo.value()) + ".";
}

std::string typeLine(const Operator& op, const DeviceInfo& info) {
    return op.text(TextId::scanTypeLabel) + hexByte(info.DevType) + op.text(TextId::scanVersionLabel) +
           hexByte(info.FwMajor) + "." + hexByte(info.FwMinor);
}

// Each once: a converter that lists itself, or two that list each other, would be scanned again and again.
void recordTorvoNet(ScanState& scan, SerialNo serialNo) {
    const bool kept =
        std::find(scan.subnetList.begin(), scan.subnetList.end(), serialNo.value()) != scan.subnetList.end();
    // Once the list is full, a further converter is still reported but gets no sub-network scan.
    if (!kept && scan.subnetList.size() < kSubnetListCapacity) scan.subnetList.push_back(serialNo.value());
}

}  // namespace

void reportDevice(ScanState& scan, SerialNo serialNo, std::optional<SerialNo> behindTorvoNet,
                  std::optional<NetAdr> answeredAt) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    const auto info = readDeviceInfo(exchange(ctx, *scan.port, rqDevInfoSN(serialNo), kReplyWaitMs).reply);
    if (!info) return;

    // Entered before the information line is asked, so a device whose line does not come stays in
    // the list, with `infoLine` empty.
    scan.found.push_back({serialNo, *info, std::nullopt, behindTorvoNet, answeredAt});
    op.addLine(" ");
    op.addLine(deviceLine(scan.foundCount(), *info, serialNo));
    op.addLogFileLine(foundLogLine(op, *info, serialNo));
    op.addLine(typeLine(op, *info));
    if (info->LoaderActive()) return;

    // Must follow the loader test above: a converter whose bootloader runs is not kept.
    if (info->DevType == kTorvoNetType) recordTorvoNet(scan, serialNo);
    const auto text = readInfoLine(exchange(ctx, *scan.port, rqInfoLine(serialNo, 1), kReplyWaitMs).reply);
    if (!text) return;
    op.addDeviceLine(kInfoLineIndent, *text);
    scan.found.back().infoLine = text;
}

}  // namespace trovex
