#include "firmware/image_file.h"

#include "core/windows/unique_handle.h"
#include "core/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace trovex {
namespace {

// The reason is the system's error code, which its own message explains; a file another program
// holds is told apart as on Linux, where the lock is refused with EWOULDBLOCK.
[[noreturn]] void fail(ImageFileError::Step step, DWORD error) {
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    throw ImageFileError(step, held ? EWOULDBLOCK : static_cast<int>(error));
}

}  // namespace

struct ImageFile::Held {
    UniqueHandle handle;
};

ImageFile::ImageFile(const std::string& path) : file_(std::make_unique<Held>()) {
    // No sharing: no other program opens the file while it is read, nor is one that holds it read.
    file_->handle = UniqueHandle(CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_->handle.valid()) fail(ImageFileError::Step::Open, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_->handle.get(), &size)) fail(ImageFileError::Step::Open, GetLastError());
    size_ = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

ImageFile::~ImageFile() = default;

Bytes ImageFile::readInside(std::uint64_t offset, std::uint64_t count) {
    Bytes bytes(count);
    std::uint64_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(count - done, MAXDWORD));
        DWORD got = 0;
        if (!ReadFile(file_->handle.get(), bytes.data() + done, wanted, &got, &at)) {
            const DWORD error = GetLastError();
            // Past the end: the file has shrunk since it was opened.
            if (error == ERROR_HANDLE_EOF) throw ImageFileError(ImageFileError::Step::Read, 0);
            fail(ImageFileError::Step::Read, error);
        }
        if (got == 0) throw ImageFileError(ImageFileError::Step::Read, 0);
        done += got;
    }
    return bytes;
}

}  // namespace trovex
