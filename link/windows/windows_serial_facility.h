#pragma once

#include "link/serial_facility.h"

#include <functional>
#include <vector>

namespace trovex {

// The serial facility on Windows COM ports. The port candidates are the COM ports the system
// lists (port_candidates.h) unless another lister is given.
class WindowsSerialFacility : public SerialFacility {
public:
    using PortLister = std::function<std::vector<PortCandidate>()>;

    WindowsSerialFacility();
    explicit WindowsSerialFacility(PortLister ports);

    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override;

private:
    PortLister ports_;
};

}  // namespace trovex
