/*
 * Answers a write that contains the discovery probe with the configured raw text or a built
 * identification line, and stays silent otherwise.
 */
#include "sim/converter.h"

#include <algorithm>
#include <cstdio>

namespace trovex::sim {
namespace {

// "K640-Torvo S/N:01234 Mode 0\r\n"
std::string identificationText(unsigned serialNo, char mode) {
    char digits[8];
    // The remainder keeps five digits, so 123456 shows as 23456 and fits the buffer.
    std::snprintf(digits, sizeof digits, "%05u", serialNo % 100000);
    return std::string("K640-Torvo S/N:") + digits + " Mode " + mode + "\r\n";
}

}  // namespace

Converter::Converter(ConverterConfig config) : config_(std::move(config)) {}

std::optional<DeviceAnswer> Converter::answer(const Bytes& write) {
    // The probe may stand anywhere in the write.
    if (std::search(write.begin(), write.end(), kProbe.begin(), kProbe.end()) == write.end()) return std::nullopt;
    const std::string text = config_.answer ? *config_.answer : identificationText(config_.serialNo, config_.mode);
    return DeviceAnswer{Bytes(text.begin(), text.end())};
}

}  // namespace trovex::sim
