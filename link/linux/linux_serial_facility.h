#pragma once

#include "link/linux/port_candidates.h"
#include "link/serial_facility.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace trovex {

// The serial facility on Linux ttys. The port candidates are the system's serial
// devices as `devices` lists them, then the symlinks to pseudo-terminals in `linkFolder`.
class LinuxSerialFacility : public SerialFacility {
public:
    using DeviceLister = std::function<std::vector<PortCandidate>()>;

    explicit LinuxSerialFacility(std::filesystem::path linkFolder = "/dev",
                                 DeviceLister devices = serialDeviceCandidates);

    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    std::string portPath(const std::string& portName) const override;
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override;

private:
    std::filesystem::path linkFolder_;
    DeviceLister devices_;
};

}  // namespace trovex
