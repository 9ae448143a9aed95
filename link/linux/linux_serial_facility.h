#pragma once

#include "link/serial_facility.h"

#include <filesystem>

namespace trovex {

// The serial facility on Linux ttys. `linkFolder` is where symlinks to
// pseudo-terminals are looked for among the port candidates.
class LinuxSerialFacility : public SerialFacility {
public:
    explicit LinuxSerialFacility(std::filesystem::path linkFolder = "/dev");

    std::unique_ptr<SerialPort> open(const std::string& portName, PortFailure& failure) override;
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override;

private:
    std::filesystem::path linkFolder_;
};

}  // namespace trovex
