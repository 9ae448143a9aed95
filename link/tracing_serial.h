#pragma once

#include "link/serial_facility.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace trovex {

// A serial facility that writes the frame trace of every port it opens to `trace`: each write
// and each read that brought bytes, with its time since the facility was made, its direction,
// the line's speed, the bytes, and the payload once a frame is complete. A technician can send
// the trace when a controller misbehaves. Every line is flushed as it is written.
class TracingSerialFacility : public SerialFacility {
public:
    TracingSerialFacility(SerialFacility& inner, std::ostream& trace);

    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override;

private:
    friend class TracingSerialPort;

    SerialFacility& inner_;
    std::ostream& trace_;
    Clock::time_point start_;
};

}  // namespace trovex
