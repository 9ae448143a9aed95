#include "core/shell/log_file_system.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trovex {

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    return localTime;
}

void appendUnlessHeld(const std::filesystem::path& file, std::string_view bytes) {
    const UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.valid()) return;
    // The lock stands in for the sharing rules an open on Windows would have.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
}

}  // namespace trovex
