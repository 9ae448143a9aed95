// clang-format off
#include <winsock2.h>
// clang-format on

#include "link/network/connection_failure.h"
#include "link/windows/port_failure_reason.h"

namespace trovex {

using Reason = PortFailure::Reason;

// getaddrinfo answers with Winsock's codes on Windows.
PortFailure resolveFailure(int gaiError) {
    switch (gaiError) {
        case WSAHOST_NOT_FOUND:
        case WSANO_DATA:
        case WSATRY_AGAIN:
        case WSANO_RECOVERY:
            return {Reason::HostNotFound};
        default:
            return systemMessageFailure(static_cast<DWORD>(gaiError));
    }
}

PortFailure connectFailure(int error) {
    switch (error) {
        case WSAECONNREFUSED:
            return {Reason::ConnectionRefused};
        // A timeout while connecting has a reason of its own; on an open connection the same code
        // means that the connection is lost.
        case WSAETIMEDOUT:
            return {Reason::ConnectTimedOut};
        case WSAENETUNREACH:
        case WSAEHOSTUNREACH:
        // The address cannot be connected to from this machine, which comes to the same for the
        // operator as a missing route.
        case WSAEADDRNOTAVAIL:
            return {Reason::HostUnreachable};
        default:
            return systemMessageFailure(static_cast<DWORD>(error));
    }
}

PortFailure connectionIoFailure(int error) {
    switch (error) {
        // After connecting, a network that has gone is reported like a reset by the peer: whatever
        // broke it, the open connection cannot be used again.
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAENETRESET:
        case WSAESHUTDOWN:
        case WSAETIMEDOUT:
        case WSAENOTCONN:
        case WSAEHOSTUNREACH:
        case WSAENETUNREACH:
        case WSAENETDOWN:
            return {Reason::ConnectionLost};
        default:
            return systemMessageFailure(static_cast<DWORD>(error));
    }
}

}  // namespace trovex
