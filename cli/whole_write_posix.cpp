/*
 * Repeats write until the system has taken every byte; empty text succeeds without a call.
 */
#include "cli/whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace trovex::cli {

bool writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // The signal came before any byte was taken, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            // A write of 0 sets no errno, yet the caller reads one after false.
            errno = EIO;  // nothing written and no word why
            return false;
        }
        // If 4 of 10 bytes were taken, the next turn offers the other 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace trovex::cli
