#pragma once

#include "link/converter_probe.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trovex::sim {

// The serial converter at the PC's end of the bus; it listens for the discovery probe at
// the probe's speed and identifies itself with its serial number and working mode.
struct ConverterConfig {
    unsigned serialNo = 1;                             // shown as five digits
    char mode = '0';                                   // the character after "Mode "; a digit on a real converter
    std::optional<std::string> answer = std::nullopt;  // raw bytes sent in place of the identification text
};

// Shorter than the ten bytes the probe needs.
inline const std::string kShortProbeAnswer = "K640-To";

class Converter : public SimDevice {
public:
    explicit Converter(ConverterConfig config = {});

    std::uint32_t baud() const override { return kProbeBaud; }
    ConverterConfig& config() { return config_; }

protected:
    std::optional<DeviceAnswer> answer(const Bytes& write) override;

private:
    ConverterConfig config_;
};

}  // namespace trovex::sim
