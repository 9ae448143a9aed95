/*
 * Opens a port by checking its name, connecting and handing the connection to a NetworkSerialPort,
 * and lengthens sleeps by the round trip a write still owes.
 */
#include "link/network/network_serial_facility.h"

#include "link/network/network_address.h"
#include "link/network/tcp_connection.h"

#include <thread>
#include <utility>

namespace trovex {

std::unique_ptr<SerialPort> NetworkSerialFacility::open(const std::string& portName) {
    const std::optional<NetworkAddress> address = parseNetworkAddress(portName);
    if (!address) throw SerialError(portName, PortFailure::Reason::BadNetworkPortName);
    TcpConnection connection = TcpConnection::open(portName, address->host, address->port, kConnectTimeout);
    // The port records its debt in this facility's debt_, so the facility has to outlive its
    // ports.
    return std::make_unique<NetworkSerialPort>(std::move(connection), *address, debt_);
}

void NetworkSerialFacility::sleep(int ms) {
    // With a debt of 40 ms, sleep(10) asks for 50 ms and the next sleep(10) for 10, as taking the
    // debt clears it.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms + takeRoundTripDebt()));
}

SerialFacility::Clock::time_point NetworkSerialFacility::now() const { return Clock::now(); }

int NetworkSerialFacility::takeRoundTripDebt() { return std::exchange(debt_.ms, 0); }

}  // namespace trovex
