// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

#include "tests/network/loopback_sockets.h"

namespace trovex::test {
namespace {

// A socket bound to 127.0.0.1 on a port the system picks.
UniqueSocket boundToLoopback(sockaddr_in& address) {
    // Winsock refuses other calls until it has been started, so this must come before the first
    // socket() call. connectedSocketPair() relies on it too, for the client socket it makes later.
    startWinsock();
    UniqueSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    address = {};
    address.sin_family = AF_INET;
    // The port stays 0 from the clearing above, which makes bind() choose a free one.
    // getsockname() then writes the chosen port back into `address` for the caller.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return socket;
}

}  // namespace

// Windows has no socketpair(): the pair meets over 127.0.0.1.
SocketPair connectedSocketPair() {
    sockaddr_in address;
    const UniqueSocket listener = boundToLoopback(address);
    // The backlog lets the system complete the client's connect before accept() is called, so one
    // thread can do both in turn without blocking itself.
    if (::listen(listener.get(), 1) != 0) return {};
    UniqueSocket client(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    UniqueSocket server(::accept(listener.get(), nullptr, nullptr));
    const BOOL on = TRUE;
    ::setsockopt(server.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // The listener closes on return; the accepted connection does not depend on it.
    return {std::move(client), std::move(server)};
}

long receiveWithin(const UniqueSocket& socket, std::uint8_t* buffer, std::size_t size, int ms) {
    WSAPOLLFD watched{socket.get(), POLLRDNORM, 0};
    if (::WSAPoll(&watched, 1, ms) <= 0) return 0;
    const int got = ::recv(socket.get(), reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
    // A wait that ends with nothing gave 0 above, so a closed or failed connection is told apart
    // as -1.
    return got > 0 ? got : -1;
}

void sendAll(const UniqueSocket& socket, const Bytes& bytes) {
    (void)::send(socket.get(), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
}

LoopbackPort::LoopbackPort(bool listening) {
    sockaddr_in address;
    socket_ = boundToLoopback(address);
    // Without listen() the port stays bound but takes no connections, so a connect to it is
    // refused.
    if (listening) ::listen(socket_.get(), 1);
    number_ = ntohs(address.sin_port);
}

}  // namespace trovex::test
