/*
 * Opens the file read-only and keeps an exclusive flock on it, which ends when the descriptor in
 * `Hold` is closed.
 */
#include "tests/support/held_file.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>

namespace trovex::test {

struct HeldFile::Hold {
    UniqueFd fd;
};

HeldFile::HeldFile() = default;

HeldFile::HeldFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // LOCK_NB fails at once instead of waiting for another holder.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    hold_ = std::make_unique<Hold>(Hold{std::move(fd)});
}

HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;
HeldFile::~HeldFile() = default;

}  // namespace trovex::test
