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

void addTypeAndVersion(Operator& op, const DeviceInfo& info) {
    op.addLine(op.text(IDS_7) + hexByte(info.DevType));
    op.addLine(op.text(IDS_8) + std::to_string(info.FwMajor) + "." + std::to_string(info.FwMinor));
}

std::string detectLine(const Operator& op, const DeviceInfo& info, std::optional<int> serialNo) {
    std::string line = op.text(IDS_10) + hexByte(info.DevType);
    if (info.NetAdr) line += op.text(IDS_11) + std::to_string(*info.NetAdr);
    if (serialNo) line += op.text(IDS_12) + std::to_string(*serialNo);
    return line + ".";
}

void addConfig(Operator& op, const std::optional<DeviceConfig>& config) {
    if (!config) return;
    op.addLine(op.text(IDS_13) + std::to_string(config->MemSize) + op.text(IDS_14));
    if (config->wiegand()) op.addLine(op.text(IDS_15));
}

void addCodePageNote(Operator& op, int lineCount) {
    if (lineCount > 0 && !ansiConvertible()) op.addLine(op.text(IDS_207));
}

}  // namespace trovex
