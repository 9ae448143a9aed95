#pragma once

#include "link/network/network_serial_port.h"
#include "link/serial_facility.h"

#include <chrono>

namespace trovex {

// Serial ports behind servers on the network, named `rfc2217://HOST:PORT` or
// `tcp://HOST:PORT[?baud=N&rtt=MS]`. The tool is their client only: it never listens, and it
// does not search the network for servers, so it offers no candidates.
class NetworkSerialFacility : public SerialFacility {
public:
    // For the whole connect, the host name's lookup included.
    static constexpr std::chrono::milliseconds kConnectTimeout{3000};

    // Throws SerialError naming `portName`: a name that is no network port's, a host not found,
    // a connection refused or not made in time, a server that does not negotiate.
    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    // Lengthened by the round trip a write before it has not yet waited for.
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override { return {}; }

    // The round trip the last write of one of its ports still owes to a sleep; 0 once a wait or
    // a sleep has allowed for it.
    int takeRoundTripDebt();

private:
    RoundTripDebt debt_;
};

}  // namespace trovex
