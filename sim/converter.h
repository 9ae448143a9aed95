#pragma once

#include "sim/sim_device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trovex::sim {

// The serial converter at the PC's end of the bus; it listens at 230400 baud for the
// discovery probe and identifies itself with its serial number and working mode.
struct ConverterConfig {
    unsigned serialNo = 1;                             // shown as five digits
    char mode = '0';                                   // the character after "Mode "; a digit on a real converter
    std::optional<std::string> answer = std::nullopt;  // raw bytes sent in place of the identification text
};

constexpr std::uint32_t kConverterBaud = 230400;
// Shorter than the ten bytes the probe needs.
inline const std::string kShortProbeAnswer = "K640-To";

// "K640-Torvo S/N:01234 Mode 0\r\n"
std::string identificationText(unsigned serialNo, char mode);

class Converter : public SimDevice {
public:
    explicit Converter(ConverterConfig config = {});

    std::uint32_t baud() const override { return kConverterBaud; }
    ConverterConfig& config() { return config_; }

protected:
    std::optional<DeviceAnswer> answer(const Bytes& write) override;

private:
    ConverterConfig config_;
};

}  // namespace trovex::sim
