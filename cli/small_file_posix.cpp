/*
 * Opens and reads files through POSIX calls, asking fstat about the descriptor rather than the
 * path, so that type and size describe the file that was opened.
 */
#include "cli/small_file_system.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace trovex::cli {
namespace {

class PosixOpenedFile : public OpenedFile {
public:
    PosixOpenedFile(UniqueFd fd, const struct stat& status) : fd_(std::move(fd)), status_(status) {}

    bool isRegular() const override { return S_ISREG(status_.st_mode); }
    std::uintmax_t size() const override { return static_cast<std::uintmax_t>(status_.st_size); }
    std::optional<std::size_t> read(char* into, std::size_t room) override {
        for (;;) {
            const ssize_t got = ::read(fd_.get(), into, room);
            if (got >= 0) return static_cast<std::size_t>(got);
            // A read interrupted by a signal before any data came is tried again, so that a signal
            // does not pass for a failed read.
            if (errno != EINTR) return std::nullopt;
        }
    }

private:
    UniqueFd fd_;
    struct stat status_;
};

}  // namespace

std::variant<std::unique_ptr<OpenedFile>, std::string> openToRead(const std::filesystem::path& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_CLOEXEC keeps the
    // descriptor out of programs executed later.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return std::generic_category().message(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return std::generic_category().message(errno);
    return std::make_unique<PosixOpenedFile>(std::move(fd), status);
}

}  // namespace trovex::cli
