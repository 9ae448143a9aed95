#pragma once

#include "link/serial_facility.h"

namespace trovex {

// A serial facility with no ports, for windows whose tests never reach the wire.
class UnusedSerial : public SerialFacility {
public:
    std::unique_ptr<SerialPort> open(const std::string&, PortFailure& failure) override {
        failure.reason = "no ports in this test";
        return nullptr;
    }
    void sleep(int) override {}
    Clock::time_point now() const override { return {}; }
    std::vector<PortCandidate> portCandidates() override { return {}; }
};

}  // namespace trovex
