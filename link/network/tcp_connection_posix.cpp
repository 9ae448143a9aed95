#include "link/network/tcp_connection.h"

#include "link/network/connection_failure.h"
#include "link/network/socket_connect.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace trovex {
namespace {

using Clock = TcpConnection::Clock;

int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// A server that leaves Nagle's algorithm on holds the rest of an answer until the part before
// it is acknowledged; a delayed acknowledgement would hold every such answer some 40 ms. The
// kernel turns quick acknowledgements off again by itself, so they are asked for after each read.
void acknowledgeAtOnce(int socket) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace

// POSIX sockets need no start.
void startSockets() {}

int connectTimedOutError() { return ETIMEDOUT; }

UniqueSocket connectOne(const SocketAddress& address, Clock::time_point deadline, int& error) {
    UniqueSocket socket(::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket.valid()) {
        error = errno;
        return {};
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(address.bytes.data()),
                  static_cast<socklen_t>(address.bytes.size())) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            return {};
        }
        pollfd watched{socket.get(), POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&watched, 1, msUntil(deadline));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            error = ETIMEDOUT;
            return {};
        }
        socklen_t length = sizeof error;
        if (ready < 0 || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) return {};
    }
    const int on = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

TcpConnection::TcpConnection(UniqueSocket socket, std::string portName)
    : socket_(std::move(socket)), portName_(std::move(portName)) {}

void TcpConnection::flush() {
    while (!pending_.empty()) {
        const ssize_t sent = ::send(socket_.get(), pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            fail(connectionIoFailure(errno));
        }
        pending_.erase(pending_.begin(), pending_.begin() + sent);
    }
}

std::size_t TcpConnection::receive(std::uint8_t* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::recv(socket_.get(), buffer, size, MSG_DONTWAIT);
        if (got > 0) {
            acknowledgeAtOnce(socket_.get());
            return static_cast<std::size_t>(got);
        }
        if (got == 0) fail(PortFailure::Reason::ConnectionLost);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        fail(connectionIoFailure(errno));
    }
}

void TcpConnection::waitForInput(Clock::time_point deadline) {
    flush();
    pollfd watched{socket_.get(), static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
    // A hang-up or an error shows as input: the receive after this wait reports it.
    if (::poll(&watched, 1, msUntil(deadline)) < 0 && errno != EINTR) fail(connectionIoFailure(errno));
}

}  // namespace trovex
