#include "link/linux/serial_driver_info.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace trovex {

namespace {

// Sets or clears the flag; true when the driver took the change.
bool changeLowLatency(int fd, bool on) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0 || ((info.flags & ASYNC_LOW_LATENCY) != 0) == on) return false;
    info.flags = on ? info.flags | ASYNC_LOW_LATENCY : info.flags & ~ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &info) == 0;
}

}  // namespace

bool requestLowLatency(int fd) { return changeLowLatency(fd, true); }

void dropLowLatency(int fd) { changeLowLatency(fd, false); }

bool isPhantomUart(int fd) {
    serial_struct info{};
    return ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}

}  // namespace trovex
