// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
// clang-format on

#include "link/network/tcp_connection.h"

#include "link/network/connection_failure.h"
#include "link/network/socket_connect.h"

#include <algorithm>

namespace trovex {
namespace {

using Clock = TcpConnection::Clock;

// Every call on the socket returns at once: the waits are select()'s.
bool setNonBlocking(SOCKET socket) {
    u_long nonBlocking = 1;
    return ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

timeval timeUntil(Clock::time_point deadline) {
    const auto left = std::max<std::chrono::microseconds::rep>(
        std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count(), 0);
    return {static_cast<long>(left / 1'000'000), static_cast<long>(left % 1'000'000)};
}

// select() rather than WSAPoll: WSAPoll of older Windows never reports a refused connect.
int waitFor(SOCKET socket, bool input, bool output, Clock::time_point deadline) {
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    if (input) FD_SET(socket, &readable);
    if (output) FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval timeout = timeUntil(deadline);
    return ::select(0, &readable, &writable, &failed, &timeout);
}

}  // namespace

void startSockets() { startWinsock(); }

int connectTimedOutError() { return WSAETIMEDOUT; }

UniqueSocket connectOne(const SocketAddress& address, Clock::time_point deadline, int& error) {
    UniqueSocket socket(::socket(address.family, SOCK_STREAM, IPPROTO_TCP));
    if (!socket.valid()) {
        error = ::WSAGetLastError();
        return {};
    }
    if (!setNonBlocking(socket.get()) ||
        (::connect(socket.get(), reinterpret_cast<const sockaddr*>(address.bytes.data()),
                   static_cast<int>(address.bytes.size())) != 0 &&
         ::WSAGetLastError() != WSAEWOULDBLOCK)) {
        error = ::WSAGetLastError();
        return {};
    }
    // A refused or failed connect shows in the "failed" set, a made one as writable.
    const int ready = waitFor(socket.get(), false, true, deadline);
    if (ready == 0) {
        error = WSAETIMEDOUT;
        return {};
    }
    int length = sizeof error;
    if (ready < 0 || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        error = ::WSAGetLastError();
    if (error != 0) return {};
    const BOOL on = TRUE;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // A server that leaves Nagle's algorithm on holds the rest of an answer until the part before
    // it is acknowledged, and Windows delays acknowledgements some 200 ms: acknowledge every
    // segment. Where the system does not offer it, answers come later, not wrong.
    DWORD everySegment = 1;
    DWORD returned = 0;
    ::WSAIoctl(socket.get(), SIO_TCP_SET_ACK_FREQUENCY, &everySegment, sizeof everySegment, nullptr, 0, &returned,
               nullptr, nullptr);
    return socket;
}

// A socket that comes connected (a test's pair) may still block.
TcpConnection::TcpConnection(UniqueSocket socket, std::string portName)
    : socket_(std::move(socket)), portName_(std::move(portName)) {
    setNonBlocking(socket_.get());
}

// What the system cannot take now waits for the next call.
void TcpConnection::flush() {
    while (!pending_.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(pending_.size(), 1 << 20));
        const int sent = ::send(socket_.get(), reinterpret_cast<const char*>(pending_.data()), chunk, 0);
        if (sent == SOCKET_ERROR) {
            const int error = ::WSAGetLastError();
            if (error == WSAEWOULDBLOCK) return;
            fail(connectionIoFailure(error));
        }
        pending_.erase(pending_.begin(), pending_.begin() + sent);
    }
}

std::size_t TcpConnection::receive(std::uint8_t* buffer, std::size_t size) {
    const int wanted = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    const int got = ::recv(socket_.get(), reinterpret_cast<char*>(buffer), wanted, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) fail(PortFailure::Reason::ConnectionLost);
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK) return 0;
    fail(connectionIoFailure(error));
}

void TcpConnection::waitForInput(Clock::time_point deadline) {
    flush();
    // A hang-up or an error shows as input: the receive after this wait reports it.
    if (waitFor(socket_.get(), true, !pending_.empty(), deadline) == SOCKET_ERROR)
        fail(connectionIoFailure(::WSAGetLastError()));
}

}  // namespace trovex
