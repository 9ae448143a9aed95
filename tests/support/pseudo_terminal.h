#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace trovex::test {

// A terminal for a program under test: the program is given `terminal()` as its standard streams,
// the test reads what it shows on the other side, and closing that side hangs the terminal up,
// as a dropped remote session does.
class PseudoTerminal {
public:
    PseudoTerminal() {
        side_ = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!side_.valid() || ::grantpt(side_.get()) != 0 || ::unlockpt(side_.get()) != 0) return;
        const char* name = ::ptsname(side_.get());
        if (name != nullptr) terminal_ = UniqueFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    }

    bool valid() const { return terminal_.valid(); }
    int terminal() const { return terminal_.get(); }
    const std::string& shown() const { return shown_; }

    // Reads what the program shows until `text` is among it; false when `limit` passes first.
    bool readUntil(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (shown_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd side{side_.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&side, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[4096];
            const ssize_t got = ::read(side_.get(), chunk, sizeof chunk);
            if (got <= 0) return false;
            shown_.append(chunk, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The terminal goes: the program's reads and writes on it fail from now on.
    void hangUp() {
        side_.reset();
        terminal_.reset();
    }

private:
    UniqueFd side_;
    UniqueFd terminal_;
    std::string shown_;
};

}  // namespace trovex::test
