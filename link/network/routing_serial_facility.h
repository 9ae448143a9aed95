#pragma once

#include "link/network/network_serial_facility.h"
#include "link/serial_facility.h"

namespace trovex {

// The facility the front ends use: a network port's name (`rfc2217://…`, `tcp://…`, or any
// other "scheme://", which the network facility refuses) goes to the network, every other name
// to the system's own facility, which also keeps the time and lists the candidates.
class RoutingSerialFacility : public SerialFacility {
public:
    RoutingSerialFacility(SerialFacility& local, NetworkSerialFacility& network) : local_(local), network_(network) {}

    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    std::string portPath(const std::string& portName) const override;
    // A sleep that follows a network port's write allows for the round trip, as a wait would.
    void sleep(int ms) override;
    Clock::time_point now() const override { return local_.now(); }
    std::vector<PortCandidate> portCandidates() override { return local_.portCandidates(); }

private:
    SerialFacility& local_;
    NetworkSerialFacility& network_;
};

}  // namespace trovex
