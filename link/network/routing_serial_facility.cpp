/*
 * Sends each port name to the network or the local facility by its form.
 */
#include "link/network/routing_serial_facility.h"

#include "link/network/network_address.h"

namespace trovex {

std::unique_ptr<SerialPort> RoutingSerialFacility::open(const std::string& portName) {
    return namesNetworkPort(portName) ? network_.open(portName) : local_.open(portName);
}

std::string RoutingSerialFacility::portPath(const std::string& portName) const {
    return namesNetworkPort(portName) ? network_.portPath(portName) : local_.portPath(portName);
}

// The local facility sleeps for both, with the network's round trip added to the time asked for.
void RoutingSerialFacility::sleep(int ms) { local_.sleep(ms + network_.takeRoundTripDebt()); }

}  // namespace trovex
