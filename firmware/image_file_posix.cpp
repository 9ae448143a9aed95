/*
 * Holds an image file open on POSIX systems and serves positioned reads from it. The constructor
 * opens the file, takes its lock without waiting and records the size once; ImageSource::read
 * checks ranges against that recorded size, and readInside then fetches the bytes. Failures leave
 * as ImageFileError with the step and errno, or 0 when the file ends early.
 */
#include "firmware/image_file.h"

#include "core/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace trovex {
namespace {

[[noreturn]] void fail(ImageFileError::Step step, int error) { throw ImageFileError(step, error); }

}  // namespace

struct ImageFile::Held {
    UniqueFd fd;
};

ImageFile::ImageFile(const std::string& path) : file_(std::make_unique<Held>()) {
    // Non-blocking, so that opening a FIFO chosen by mistake cannot hang the window.
    file_->fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const int fd = file_->fd.get();
    if (fd < 0) fail(ImageFileError::Step::Open, errno);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which the error box words as a busy
    // file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) fail(ImageFileError::Step::Open, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) fail(ImageFileError::Step::Open, errno);
    size_ = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Defined here because unique_ptr needs the complete Held to destroy it.
ImageFile::~ImageFile() = default;

Bytes ImageFile::readInside(std::uint64_t offset, std::uint64_t count) {
    Bytes bytes(count);
    std::uint64_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from offset + done until count
    // is reached; a signal's EINTR only repeats the call.
    while (done < count) {
        const ssize_t got =
            ::pread(file_->fd.get(), bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(ImageFileError::Step::Read, errno);
        // The file has shrunk since it was opened.
        if (got == 0) fail(ImageFileError::Step::Read, 0);
        done += static_cast<std::uint64_t>(got);
    }
    return bytes;
}

}  // namespace trovex
