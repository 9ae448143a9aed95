#include "cli/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace trovex::cli {

TerminalSize terminalSize(StandardStream stream) {
    winsize size{};
    const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
    // A terminal that does not know its size says 0.
    const auto known = [](unsigned short count) { return count > 0 ? std::optional<std::size_t>(count) : std::nullopt; };
    return {known(size.ws_col), known(size.ws_row)};
}

}  // namespace trovex::cli
