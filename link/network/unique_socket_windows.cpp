#include "link/network/unique_socket_windows.h"

#include <winsock2.h>

#include <type_traits>

namespace trovex {

static_assert(std::is_same_v<UniqueSocket::Handle, SOCKET> && UniqueSocket::kInvalid == INVALID_SOCKET);

void startWinsock() {
    static const int started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    (void)started;  // a failed start shows as the first call's own error
}

void UniqueSocket::reset() {
    if (valid()) ::closesocket(socket_);
    socket_ = kInvalid;
}

}  // namespace trovex
