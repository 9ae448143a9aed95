#include "tests/network/loopback_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace trovex::test {

SocketPair connectedSocketPair() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    return {UniqueSocket(ends[0]), UniqueSocket(ends[1])};
}

long receiveWithin(const UniqueSocket& socket, std::uint8_t* buffer, std::size_t size, int ms) {
    pollfd watched{socket.get(), POLLIN, 0};
    if (::poll(&watched, 1, ms) <= 0) return 0;
    const ssize_t got = ::recv(socket.get(), buffer, size, 0);
    // At the end of the stream recv gives 0, which is turned into -1 because 0 already means that
    // nothing came in time.
    return got > 0 ? got : -1;
}

void sendAll(const UniqueSocket& socket, const Bytes& bytes) {
    (void)::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

LoopbackPort::LoopbackPort(bool listening) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length);
    if (listening) ::listen(socket_.get(), 1);
    ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length);
    // The address was bound with port 0, so the system picked a free port and getsockname tells
    // which.
    number_ = ntohs(address.sin_port);
}

}  // namespace trovex::test
