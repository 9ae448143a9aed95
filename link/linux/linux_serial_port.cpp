#include "link/linux/linux_serial_port.h"

#include "link/line_speed.h"
#include "link/linux/port_failure_reason.h"
#include "link/linux/serial_driver_info.h"
#include "link/linux/termios2_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace trovex {

LinuxSerialPort::LinuxSerialPort(UniqueFd fd, std::string path, bool lowLatencySet)
    : fd_(std::move(fd)), path_(std::move(path)), lowLatencySet_(lowLatencySet) {}

void LinuxSerialPort::fail(int error) const { throw SerialError(path_, ioFailure(error)); }

LinuxSerialPort::~LinuxSerialPort() {
    // Both flags outlive our descriptor: the exclusive one on a pty whose other end stays
    // open, the low-latency one on the adapter for whoever opens it next.
    ::ioctl(fd_.get(), TIOCNXCL);
    if (lowLatencySet_) dropLowLatency(fd_.get());
}

void LinuxSerialPort::setLine(const LineSettings& settings) {
    const PortFailure speedNotTaken = PortFailure::speedNotTaken(settings.baud);
    if (settings.baud == 0) throw SerialError(path_, speedNotTaken);
    if (const int error = setRawLine(fd_.get(), settings.baud)) throw SerialError(path_, openFailure(error));
    const auto readback = readLine(fd_.get());
    if (!readback) {
        const int error = errno;  // read before the throw allocates
        throw SerialError(path_, openFailure(error));
    }
    if (!speedTaken(settings.baud, readback->baud)) throw SerialError(path_, speedNotTaken);
    // A pseudo-terminal has no modem lines and refuses this; that is no failure.
    const int modemLines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_.get(), TIOCMBIC, &modemLines);
    eventByte_ = settings.eventByte;
}

void LinuxSerialPort::setReadsReturnAtOnce() {
    if (const int error = trovex::setReadsReturnAtOnce(fd_.get())) throw SerialError(path_, openFailure(error));
}

void LinuxSerialPort::purge(unsigned purgeFlags) {
    if (purgeFlags & (PurgeRxAbort | PurgeRxClear)) {
        if (::tcflush(fd_.get(), TCIFLUSH) != 0) fail(errno);
        input_.discard();
    }
    if (purgeFlags & (PurgeTxAbort | PurgeTxClear)) {
        if (::tcflush(fd_.get(), TCOFLUSH) != 0) fail(errno);
        pendingOutput_.clear();
    }
}

std::size_t LinuxSerialPort::bytesWaiting() {
    pushPendingOutput();
    return input_.size() + kernelInputCount();
}

void LinuxSerialPort::write(const Bytes& bytes) {
    // A device on a pseudo-terminal may answer before the wait that follows
    // this write begins: the wait counts from here.
    takeReceived();
    input_.armAtWrite();
    pendingOutput_.insert(pendingOutput_.end(), bytes.begin(), bytes.end());
    pushPendingOutput();
}

bool LinuxSerialPort::waitForEventByte(int ms) {
    beginWait();
    return waitUntil(ms, [&] {
        return input_.eventByteSinceArmed(eventByte_);
    });
}

bool LinuxSerialPort::waitForAnyByte(int ms) {
    beginWait();
    return waitUntil(ms, [&] { return input_.anySinceArmed(); });
}

void LinuxSerialPort::beginWait() {
    if (input_.takeArmedByWrite()) return;
    takeReceived();
    input_.arm();
}

Bytes LinuxSerialPort::read(std::size_t count) {
    pushPendingOutput();
    takeReceived();
    return input_.take(count);
}

void LinuxSerialPort::pushPendingOutput() {
    while (!pendingOutput_.empty()) {
        const ssize_t written = ::write(fd_.get(), pendingOutput_.data(), pendingOutput_.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return;
            fail(errno);
        }
        pendingOutput_.erase(pendingOutput_.begin(), pendingOutput_.begin() + written);
    }
}

void LinuxSerialPort::takeReceived() {
    std::array<std::uint8_t, 4096> chunk;
    for (;;) {
        // With VMIN and VTIME at 0 a read returns 0 when nothing is waiting.
        const ssize_t got = ::read(fd_.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return;
            fail(errno);
        }
        input_.bytes().insert(input_.bytes().end(), chunk.begin(), chunk.begin() + got);
        // A short read emptied the queue; asking again would only cost a call per byte received.
        if (static_cast<std::size_t>(got) < chunk.size()) return;
    }
}

std::size_t LinuxSerialPort::kernelInputCount() const {
    int count = 0;
    if (::ioctl(fd_.get(), FIONREAD, &count) != 0) fail(errno);
    return static_cast<std::size_t>(count);
}

bool LinuxSerialPort::waitUntil(int ms, const std::function<bool()>& arrived) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(std::max(ms, 0));
    for (;;) {
        pushPendingOutput();
        takeReceived();
        if (arrived()) return true;
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd_.get(), static_cast<short>(POLLIN | (pendingOutput_.empty() ? 0 : POLLOUT)), 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) fail(errno);
        if (ready > 0 && (watched.revents & (POLLERR | POLLHUP | POLLNVAL)))
            fail(ENODEV);  // hung up: the adapter has gone
    }
}

}  // namespace trovex
