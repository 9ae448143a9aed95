/*
 * Opens a pseudo-terminal pair, sets its slave to raw mode and publishes the slave's path through
 * a symlink, which the destructor removes again. The symlink comes last in the constructor, so a
 * tool that can follow it finds a line already set up. Any step that fails throws.
 */
#include "sim/pty_link.h"

#include "link/linux/termios2_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace trovex::sim {
namespace {

// Takes the error as an argument because ptsname_r returns its error number instead of leaving it
// to errno.
[[noreturn]] void failWith(int error, const std::string& step) {
    throw std::system_error(error, std::generic_category(), step);
}

void check(bool ok, const std::string& step) {
    if (!ok) failWith(errno, step);
}

// The line the tool finds before it sets its own.
constexpr std::uint32_t kInitialBaud = 19200;

}  // namespace

PtyLink::PtyLink(std::string linkPath) : linkPath_(std::move(linkPath)) {
    master_ = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    check(master_.valid(), "posix_openpt");
    check(::grantpt(master_.get()) == 0, "grantpt");
    check(::unlockpt(master_.get()) == 0, "unlockpt");
    char name[PATH_MAX];
    if (const int error = ::ptsname_r(master_.get(), name, sizeof name)) failWith(error, "ptsname");
    slavePath_ = name;
    slave_ = UniqueFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    check(slave_.valid(), "open " + slavePath_);
    if (const int error = setRawLine(slave_.get(), kInitialBaud)) failWith(error, "raw mode on " + slavePath_);

    struct stat existing;
    // lstat looks at the link itself, so a symlink whose target is gone is still found and
    // replaced.
    if (::lstat(linkPath_.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) failWith(EEXIST, linkPath_ + " is not a symlink");
        check(::unlink(linkPath_.c_str()) == 0, "remove the old " + linkPath_);
    }
    check(::symlink(slavePath_.c_str(), linkPath_.c_str()) == 0, "symlink " + linkPath_);
}

PtyLink::~PtyLink() {
    // Only our own link: another simulator may have taken the path over since.
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the text is cut by the returned length.
    const ssize_t length = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == slavePath_) ::unlink(linkPath_.c_str());
}

}  // namespace trovex::sim
