#pragma once

#include "core/bytes.h"
#include "core/unique_fd.h"
#include "link/serial_facility.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace trovex::test {

// A pseudo-terminal whose slave stands in for a serial port; the test plays
// the device on the master.
struct PtyPair {
    PtyPair() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slavePath = ::ptsname(master.get());
    }

    // The device sends `bytes`; false when they did not all go.
    bool deviceSends(const Bytes& bytes) const {
        return ::write(master.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // What the device hears until `count` bytes are in, or less when the line stays quiet for a second.
    Bytes deviceReceives(std::size_t count) const {
        Bytes bytes(count);
        std::size_t got = 0;
        while (got < count) {
            pollfd watched{master.get(), POLLIN, 0};
            if (::poll(&watched, 1, 1000) <= 0) break;
            const ssize_t n = ::read(master.get(), bytes.data() + got, count - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

    UniqueFd master;
    std::string slavePath;
};

// Polls until `port` has exactly `count` bytes waiting; false when they are not in within two seconds.
inline bool bytesArrive(SerialPort& port, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::size_t waiting = port.bytesWaiting();
    while (waiting < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        waiting = port.bytesWaiting();
    }
    return waiting == count;
}

}  // namespace trovex::test
