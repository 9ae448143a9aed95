/*
 * Asks the terminal driver for the window size, a request that fails on a file or a pipe.
 */
#include "cli/terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace trovex::cli {

std::optional<std::size_t> terminalColumns(StandardStream stream) {
    winsize size{};
    const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    // A terminal that does not know its width says 0.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

}  // namespace trovex::cli
