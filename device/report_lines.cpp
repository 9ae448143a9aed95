#include "device/report_lines.h"

#include "core/code_page.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace trovex {

std::string hexByte(std::uint8_t value) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
    return digits;
}

void addTypeAndVersion(Window& window, const DeviceInfo& info) {
    window.addLine(window.text(IDS_7) + hexByte(info.DevType));
    window.addLine(window.text(IDS_8) + std::to_string(info.FwMajor) + "." + std::to_string(info.FwMinor));
}

std::string detectLine(const Window& window, const DeviceInfo& info, std::optional<int> serialNo) {
    std::string line = window.text(IDS_10) + hexByte(info.DevType);
    if (info.NetAdr) line += window.text(IDS_11) + std::to_string(*info.NetAdr);
    if (serialNo) line += window.text(IDS_12) + std::to_string(*serialNo);
    return line + ".";
}

void addConfig(Window& window, const Bytes& configReply) {
    const auto config = readConfig(configReply);
    if (!config) return;
    window.addLine(window.text(IDS_13) + std::to_string(config->MemSize) + window.text(IDS_14));
    if (config->wiegand()) window.addLine(window.text(IDS_15));
}

void addCodePageNote(Window& window, int lineCount) {
    if (lineCount > 0 && !ansiConvertible()) window.addLine(window.text(IDS_207));
}

}  // namespace trovex
