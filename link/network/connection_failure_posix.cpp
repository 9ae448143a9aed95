/*
 * Sorts the error codes of name lookup, connecting and open-connection I/O into a few reasons an
 * operator can act on, and keeps the system's own message for a code that fits none of them.
 */
#include "link/network/connection_failure.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace trovex {

using Reason = PortFailure::Reason;

PortFailure resolveFailure(int gaiError) {
    switch (gaiError) {
        case EAI_NONAME:
        case EAI_NODATA:
        case EAI_AGAIN:
        case EAI_FAIL:
            return {Reason::HostNotFound};
        case EAI_SYSTEM:
            // EAI_SYSTEM only says that the cause is in errno, so nothing that may change errno
            // can run between getaddrinfo and this line.
            return PortFailure::systemError(std::strerror(errno));
        default:
            // gaiError is not an errno value, so gai_strerror words it, not strerror.
            return PortFailure::systemError(::gai_strerror(gaiError));
    }
}

PortFailure connectFailure(int error) {
    switch (error) {
        case ECONNREFUSED:
            return {Reason::ConnectionRefused};
        case ETIMEDOUT:
            return {Reason::ConnectTimedOut};
        case ENETUNREACH:
        case EHOSTUNREACH:
        case EADDRNOTAVAIL:
            return {Reason::HostUnreachable};
        default:
            return PortFailure::systemError(std::strerror(error));
    }
}

PortFailure connectionIoFailure(int error) {
    switch (error) {
        case ECONNRESET:
        case EPIPE:
        case ETIMEDOUT:
        case ENOTCONN:
        case ECONNABORTED:
        case EHOSTUNREACH:
        case ENETUNREACH:
        case ENETDOWN:
            return {Reason::ConnectionLost};
        default:
            return PortFailure::systemError(std::strerror(error));
    }
}

}  // namespace trovex
