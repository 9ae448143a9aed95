#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace trovex::test {

// A pseudo-terminal whose slave stands in for a serial port; the test plays
// the device on the master.
struct PtyPair {
    PtyPair() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slavePath = ::ptsname(master.get());
    }

    UniqueFd master;
    std::string slavePath;
};

}  // namespace trovex::test
