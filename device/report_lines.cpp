/*
 * Formats what the queries learnt into lines for the log view and the log file, leaving out values
 * the controller did not give.
 */
#include "device/report_lines.h"

#include "core/code_page.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace trovex {

std::string hexByte(std::uint8_t value) {
    // Two digits and the terminating zero; 7 becomes "07".
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
    return digits;
}

void addTypeAndVersion(Operator& op, const DeviceInfo& info) {
    op.addLine(op.text(TextId::controllerType) + hexByte(info.DevType));
    op.addLine(op.text(TextId::firmwareVersion) + std::to_string(info.FwMajor) + "." + std::to_string(info.FwMinor));
}

// The address comes from the reply, but the serial number is the caller's, which may differ from
// the one in `info`.
std::string detectLine(const Operator& op, const DeviceInfo& info, std::optional<SerialNo> serialNo) {
    std::string line = op.text(TextId::detectedType) + hexByte(info.DevType);
    if (info.NetAdr) line += op.text(TextId::detectedNetAdr) + std::to_string(*info.NetAdr);
    if (serialNo) line += op.text(TextId::detectedSerialNo) + std::to_string(serialNo->value());
    return line + ".";
}

void addConfig(Operator& op, const std::optional<DeviceConfig>& config) {
    if (!config) return;
    op.addLine(op.text(TextId::memorySize) + std::to_string(config->MemSize) + op.text(TextId::kilobytes));
    if (config->wiegand()) op.addLine(op.text(TextId::wiegandMode));
}

void addCodePageNote(Operator& op, int lineCount) {
    // No note when no lines will be asked for, as none could then come out empty.
    if (lineCount > 0 && !ansiConvertible()) op.addLine(op.text(TextId::noAnsiConversion));
}

}  // namespace trovex
