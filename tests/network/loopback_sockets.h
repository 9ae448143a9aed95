#pragma once

#include "core/bytes.h"
#include "link/network/unique_socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trovex::test {

// The few socket calls the fake servers make, each system's own (loopback_sockets_posix.cpp,
// loopback_sockets_windows.cpp): everything stays on this machine.

// Two connected ends: the tool's and the server's.
struct SocketPair {
    UniqueSocket client;
    UniqueSocket server;
};
SocketPair connectedSocketPair();

// Up to `size` bytes that come within `ms`; 0 when none came, -1 when the other end has gone.
long receiveWithin(const UniqueSocket& socket, std::uint8_t* buffer, std::size_t size, int ms);
// All of `bytes`, or what the other end takes before it goes.
void sendAll(const UniqueSocket& socket, const Bytes& bytes);

// A TCP port on 127.0.0.1 that listens, or, without `listening`, refuses.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening);
    std::uint16_t number() const { return static_cast<std::uint16_t>(number_); }
    std::string url(const std::string& scheme, const std::string& options = {}) const {
        return scheme + "://127.0.0.1:" + std::to_string(number_) + options;
    }

private:
    UniqueSocket socket_;
    int number_ = 0;
};

}  // namespace trovex::test
