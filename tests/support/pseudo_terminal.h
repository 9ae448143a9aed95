#pragma once

#include "core/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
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
        while (shown_.find(text) == std::string::npos)
            if (!readMore(deadline)) return false;
        return true;
    }

    // The terminal has `rows` rows of `columns` columns, as a window of that size has.
    bool resize(unsigned short rows, unsigned short columns) {
        const winsize size{rows, columns, 0, 0};
        return ::ioctl(terminal_.get(), TIOCSWINSZ, &size) == 0;
    }

    // The test's own end of the terminal closes: once every program given it has gone, reading
    // finds the terminal's end.
    void leaveToProgram() { terminal_.reset(); }

    // Reads what the program shows until no program holds the terminal any more (see
    // leaveToProgram); false when `limit` passes first.
    bool readToEnd(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (readMore(deadline)) {
        }
        return std::chrono::steady_clock::now() < deadline;
    }

    // The terminal goes: the program's reads and writes on it fail from now on.
    void hangUp() {
        side_.reset();
        terminal_.reset();
    }

private:
    // One read of what the program shows; false at the terminal's end, or when `deadline` passes first.
    bool readMore(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd side{side_.get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&side, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[4096];
        const ssize_t got = ::read(side_.get(), chunk, sizeof chunk);
        if (got <= 0) return false;
        shown_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    UniqueFd side_;
    UniqueFd terminal_;
    std::string shown_;
};

}  // namespace trovex::test
