/*
 * Sorts errno values into failure reasons, with one table for opening and configuring and one for
 * an open port. The same value can differ between them: ENODEV is NoSuchPort in the first and
 * Disconnected in the second. Values outside a table keep the system's own error text.
 */
#include "link/linux/port_failure_reason.h"

#include <cerrno>
#include <cstring>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

PortFailure systemError(int error) { return PortFailure::systemError(std::strerror(error)); }

}  // namespace

PortFailure openFailure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return {Reason::NoPermission};
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return {Reason::NoSuchPort};
        case EBUSY:
        // A non-blocking flock fails with this when another open holds the lock.
        case EWOULDBLOCK:
            return {Reason::HeldElsewhere};
        case ENOTTY:
            return {Reason::NotASerialPort};
        default:
            return systemError(error);
    }
}

PortFailure ioFailure(int error) {
    switch (error) {
        case EIO:
        case ENXIO:
        case ENODEV:
            return {Reason::Disconnected};
        default:
            return systemError(error);
    }
}

}  // namespace trovex
