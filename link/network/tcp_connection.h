#pragma once

#include "core/bytes.h"
#include "link/network/host_lookup.h"
#include "link/network/unique_socket.h"
#include "link/serial_facility.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace trovex {

// A TCP connection of the client: it never listens. Nothing blocks but the wait for bytes;
// what the socket does not take of a send is kept and pushed out by the next calls. Every
// failure throws SerialError naming the port the connection serves.
class TcpConnection {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to `host` (a name, found through `lookup`, or an address) within `timeout`, the
    // name's lookup included, trying each of its addresses; Nagle's delay is off, as frames are
    // small and answered.
    static TcpConnection open(const std::string& portName, const std::string& host, std::uint16_t port,
                              std::chrono::milliseconds timeout, const NameLookup& lookup = systemNameLookup);

    // Takes a connected socket.
    TcpConnection(UniqueSocket socket, std::string portName);

    void send(const Bytes& bytes);
    void flush();
    // Up to `size` bytes received, without blocking; 0 when none are waiting. The server's
    // closing is a lost connection.
    std::size_t receive(std::uint8_t* buffer, std::size_t size);
    // Until bytes may be received or `deadline` passes, sending what is kept meanwhile.
    void waitForInput(Clock::time_point deadline);

    [[noreturn]] void fail(PortFailure failure) const;

private:
    UniqueSocket socket_;
    std::string portName_;
    Bytes pending_;
};

}  // namespace trovex
