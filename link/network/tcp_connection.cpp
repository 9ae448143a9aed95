/*
 * Opens the connection and queues what it sends, in the part that needs no system call of its own.
 * One deadline covers the lookup and every connect attempt, and the first address that connects
 * wins.
 */
#include "link/network/tcp_connection.h"

#include "link/network/connection_failure.h"
#include "link/network/socket_connect.h"

namespace trovex {

TcpConnection TcpConnection::open(const std::string& portName, const std::string& host, std::uint16_t port,
                                  std::chrono::milliseconds timeout, const NameLookup& lookup) {
    startSockets();
    const Clock::time_point deadline = Clock::now() + timeout;
    const std::optional<HostAddresses> found = lookUpHost(host, port, deadline, lookup);
    if (!found) throw SerialError(portName, PortFailure::Reason::ConnectTimedOut);
    if (found->failure) throw SerialError(portName, *found->failure);

    // Stands if no address gets tried; otherwise the last failed attempt's error is thrown.
    int error = connectTimedOutError();
    for (auto address = found->addresses.begin(); address != found->addresses.end() && Clock::now() < deadline;
         ++address) {
        UniqueSocket socket = connectOne(*address, deadline, error);
        if (socket.valid()) return TcpConnection(std::move(socket), portName);
    }
    throw SerialError(portName, connectFailure(error));
}

void TcpConnection::fail(PortFailure failure) const { throw SerialError(portName_, std::move(failure)); }

void TcpConnection::send(const Bytes& bytes) {
    // New bytes go behind those an earlier flush left, so the stream keeps its order.
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    flush();
}

}  // namespace trovex
