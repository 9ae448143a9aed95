/*
 * Opens ttys for sole use and gathers the port candidates. An open turns the name into a path,
 * takes the descriptor and both locks, and only then touches the driver's low-latency flag, so a
 * port held elsewhere is refused before its settings change. The LinuxSerialPort then takes over
 * the descriptor.
 */
#include "link/linux/linux_serial_facility.h"

#include "link/linux/linux_serial_port.h"
#include "link/linux/port_failure_reason.h"
#include "link/linux/port_path.h"
#include "link/linux/serial_driver_info.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <thread>

namespace trovex {

LinuxSerialFacility::LinuxSerialFacility(std::filesystem::path linkFolder, DeviceLister devices)
    : linkFolder_(std::move(linkFolder)), devices_(std::move(devices)) {}

std::unique_ptr<SerialPort> LinuxSerialFacility::open(const std::string& portName) {
    const std::string path = linuxPortPath(portName);
    // O_NONBLOCK keeps the open from waiting for a carrier; O_NOCTTY keeps the tty from becoming
    // the controlling terminal.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // flock keeps out every other open, this process's own included; TIOCEXCL
    // keeps out programs that do not ask for the lock.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd.get(), TIOCEXCL) != 0) {
        const int error = errno;  // read before the throw allocates
        throw SerialError(path, openFailure(error));
    }
    // False when the flag was already set or the driver refused it; the port then leaves the flag
    // alone on close.
    const bool lowLatencySet = requestLowLatency(fd.get());
    return std::make_unique<LinuxSerialPort>(std::move(fd), path, lowLatencySet);
}

std::string LinuxSerialFacility::portPath(const std::string& portName) const { return linuxPortPath(portName); }

void LinuxSerialFacility::sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SerialFacility::Clock::time_point LinuxSerialFacility::now() const { return Clock::now(); }

std::vector<PortCandidate> LinuxSerialFacility::portCandidates() {
    auto candidates = devices_();
    auto links = ptyLinkCandidates(linkFolder_);
    candidates.insert(candidates.end(), links.begin(), links.end());
    return candidates;
}

}  // namespace trovex
