#include "scan/device_report.h"

#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "scan/scan_requests.h"

#include <string>

namespace trovex {
namespace {

// Fixed English texts, not in the catalogue.
constexpr const char* kActiveBootloader = " Active bootloader.";
constexpr const char* kNetworkAddressIs = " Network Address is";
constexpr const char* kSerialNumberIs = " Serial number is";
constexpr const char* kInfoLineIndent = "   ";

std::string quoted(int value) { return std::string(" \"").append(std::to_string(value)).append("\"."); }

std::string deviceLine(std::int32_t number, const DeviceInfo& info, std::uint16_t serialNo) {
    std::string line = std::string("#").append(std::to_string(number));
    // A reply too short to hold the address is taken for a loader's.
    if (info.LoaderActive() || !info.NetAdr)
        line += kActiveBootloader;
    else
        line += kNetworkAddressIs + quoted(*info.NetAdr);
    return line + kSerialNumberIs + quoted(serialNo);
}

std::string foundLogLine(const Window& window, const DeviceInfo& info, std::uint16_t serialNo) {
    return window.text(IDS_10) + hexByte(info.DevType) + window.text(IDS_11) + std::to_string(info.NetAdr.value_or(0)) +
           window.text(IDS_12) + std::to_string(serialNo) + ".";
}

std::string typeLine(const Window& window, const DeviceInfo& info) {
    return window.text(IDS_122) + hexByte(info.DevType) + window.text(IDS_123) + hexByte(info.FwMajor) + "." +
           hexByte(info.FwMinor);
}

void recordTorvoNet(ScanState& scan, std::uint16_t serialNo) {
    if (scan.SubnetList.size() < kSubnetListCapacity) scan.SubnetList.push_back(serialNo);
}

}  // namespace

void ReportDevice(ScanState& scan, std::uint16_t serialNo) {
    OperationContext& ctx = scan.ctx;
    Window& window = ctx.window;
    const auto info = readDeviceInfo(ExPack(ctx, *scan.port, rqDevInfoSN(serialNo), kReplyWaitMs));
    if (!info) return;

    scan.found.push_back({serialNo, *info, std::nullopt});
    window.addLine(" ");
    window.addLine(deviceLine(scan.FoundCount(), *info, serialNo));
    window.WriteLog(foundLogLine(window, *info, serialNo));
    window.addLine(typeLine(window, *info));
    if (info->LoaderActive()) return;

    if (info->DevType == kTorvoNetType) recordTorvoNet(scan, serialNo);
    const auto text = readInfoLine(ExPack(ctx, *scan.port, rqInfoLine(serialNo, 1), kReplyWaitMs));
    if (!text) return;
    window.addLine(kInfoLineIndent + *text);
    scan.found.back().infoLine = text;
}

}  // namespace trovex
