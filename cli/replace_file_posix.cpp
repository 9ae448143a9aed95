#include "cli/replace_file.h"

#include "cli/whole_write.h"
#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <variant>

namespace trovex::cli {
namespace {

constexpr int kNameAttempts = 100;
// As many as the system follows in one path before it gives up with ELOOP.
constexpr int kLinksFollowed = 40;

std::string reasonOf(int error) { return std::generic_category().message(error); }

// The file `file` leads to, every symbolic link on the way followed, so that the content goes
// where a link points and the link stays; that file need not exist yet. The system's error
// number instead when a link cannot be read.
std::variant<std::filesystem::path, int> linkTarget(std::filesystem::path file) {
    for (int followed = 0; followed < kLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0) {
            if (errno == ENOENT) return file;  // a new file
            return errno;
        }
        if (!S_ISLNK(status.st_mode)) return file;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) return error.value();
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return ELOOP;
}

// A file of our own beside `file`, with the permissions `file` has, or the usual ones when it is
// new; `temporary` is its name.
UniqueFd createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    // Made private first: the old file's permissions are given exactly, whatever the umask.
    const mode_t created = exists ? 0600 : 0666;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = file;
        temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created));
        if (!fd.valid() && errno == EEXIST) continue;
        // A file system without permissions keeps the private ones, which give no one more.
        if (fd.valid() && exists) ::fchmod(fd.get(), existing.st_mode & 07777);
        return fd;
    }
    return UniqueFd{};
}

// Writes, flushes to the disk and closes, for the error number or 0: a network file system may
// report a lost write only on the close. Linux has closed the file even when the close was
// interrupted.
int writeThrough(UniqueFd fd, std::string_view content) {
    if (!writeWhole(fd.get(), content) || ::fsync(fd.get()) != 0) return errno;
    if (::close(fd.release()) != 0 && errno != EINTR) return errno;
    return 0;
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
    const std::variant<std::filesystem::path, int> target = linkTarget(file);
    if (const int* error = std::get_if<int>(&target)) return reasonOf(*error);
    const std::filesystem::path& replaced = std::get<std::filesystem::path>(target);
    std::filesystem::path temporary;
    UniqueFd fd = createTemporary(replaced, temporary);
    if (!fd.valid()) return reasonOf(errno);
    int error = writeThrough(std::move(fd), content);
    if (error == 0 && ::rename(temporary.c_str(), replaced.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return reasonOf(error);
    }
    syncFolderOf(replaced);
    return std::nullopt;
}

}  // namespace trovex::cli
