#include "cli/replace_file.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace trovex::cli {
namespace {

constexpr int kNameAttempts = 100;

std::string reasonOf(int error) { return std::generic_category().message(error); }

// A file of our own beside `file`, made with the usual permissions; `temporary` is its name.
UniqueFd createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = file;
        temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    return UniqueFd{};
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;  // nothing written and no word why
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// So that the rename, too, outlasts a power cut. Some file systems cannot sync a folder; the
// file is in place either way.
void syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::path temporary;
    UniqueFd fd = createTemporary(file, temporary);
    if (!fd.valid()) return reasonOf(errno);
    if (!writeAll(fd.get(), content) || ::fsync(fd.get()) != 0) {
        const int error = errno;
        fd.reset();
        ::unlink(temporary.c_str());
        return reasonOf(error);
    }
    fd.reset();
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return reasonOf(error);
    }
    syncFolderOf(file);
    return std::nullopt;
}

}  // namespace trovex::cli
