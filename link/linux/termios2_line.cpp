// termios2 with BOTHER takes any baud (256000 included). The kernel's
// asm/termbits.h clashes with glibc's termios.h, so this file alone includes it.
#include "link/linux/termios2_line.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace trovex {
namespace {

// Gives the errno as its result, so callers can pass it on before another call changes it.
int getLine(int fd, termios2& line) { return ::ioctl(fd, TCGETS2, &line) == 0 ? 0 : errno; }

int putLine(int fd, const termios2& line) { return ::ioctl(fd, TCSETS2, &line) == 0 ? 0 : errno; }

}  // namespace

// Changes the settings the driver already holds, so what is not named here, such as the control
// characters, stays as it was.
int setRawLine(int fd, std::uint32_t baud) {
    termios2 line{};
    if (const int error = getLine(fd, line)) return error;
    line.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    line.c_oflag &= ~OPOST;
    line.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The baud field exists twice, the input one shifted by IBSHIFT; both are cleared before
    // BOTHER goes in.
    line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // BOTHER makes the kernel take the speeds from c_ispeed and c_ospeed instead of a fixed code.
    line.c_cflag |= CS8 | CLOCAL | CREAD | BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return putLine(fd, line);
}

// VMIN and VTIME count only with ICANON off, which setRawLine sees to.
int setReadsReturnAtOnce(int fd) {
    termios2 line{};
    if (const int error = getLine(fd, line)) return error;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    return putLine(fd, line);
}

std::optional<LineReadback> readLine(int fd) {
    termios2 line{};
    if (getLine(fd, line) != 0) return std::nullopt;
    LineReadback readback;
    // The driver may have rounded the speed; LinuxSerialPort::setLine compares this value with the
    // one asked for.
    readback.baud = line.c_ospeed;
    readback.eightDataBitsNoParityOneStop = (line.c_cflag & CSIZE) == CS8 && !(line.c_cflag & (PARENB | CSTOPB));
    readback.flowControl = (line.c_cflag & CRTSCTS) || (line.c_iflag & (IXON | IXOFF));
    readback.raw = !(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(line.c_oflag & OPOST);
    readback.readsReturnAtOnce = line.c_cc[VMIN] == 0 && line.c_cc[VTIME] == 0;
    return readback;
}

}  // namespace trovex
