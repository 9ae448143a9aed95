#include "link/linux/port_failure_reason.h"

#include <cerrno>
#include <cstring>

namespace trovex {

std::string portFailureReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "Permission denied: the user must belong to the group that owns the port (dialout on Debian)";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "No such port";
        case EBUSY:
        case EWOULDBLOCK:
            return "The port is held by another program";
        case ENOTTY:
            return "Not a serial port";
        default:
            return std::strerror(error);
    }
}

std::string ioFailureReason(int error) {
    switch (error) {
        case EIO:
        case ENXIO:
        case ENODEV:
            return "the device was disconnected";
        default:
            return std::strerror(error);
    }
}

}  // namespace trovex
