/*
 * Opens and reads files through the Win32 API, fixing type and size once from the open handle, so
 * that later questions do not go back to the path.
 */
#include "cli/small_file_system.h"

#include "core/windows/system_message.h"
#include "core/windows/unique_handle.h"

#include <windows.h>

#include <algorithm>

namespace trovex::cli {
namespace {

class WindowsOpenedFile : public OpenedFile {
public:
    WindowsOpenedFile(UniqueHandle handle, bool regular, std::uintmax_t size)
        : handle_(std::move(handle)), regular_(regular), size_(size) {}

    bool isRegular() const override { return regular_; }
    std::uintmax_t size() const override { return size_; }
    std::optional<std::size_t> read(char* into, std::size_t room) override {
        DWORD got = 0;
        // ReadFile takes a 32-bit count, so a larger room is cut to MAXDWORD; the caller accepts
        // fewer bytes than it has room for.
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(room, MAXDWORD));
        if (!ReadFile(handle_.get(), into, asked, &got, nullptr)) return std::nullopt;
        return got;
    }

private:
    UniqueHandle handle_;
    bool regular_;
    std::uintmax_t size_;
};

}  // namespace

std::variant<std::unique_ptr<OpenedFile>, std::string> openToRead(const std::filesystem::path& path) {
    // The share flags let others read, write, rename or delete the file meanwhile; without
    // FILE_SHARE_WRITE the open would fail while another program has the file open for writing.
    UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return systemMessage(GetLastError());
    // A pipe, a console or a port is no file on a disk.
    BY_HANDLE_FILE_INFORMATION information{};
    const bool onDisk = GetFileType(handle.get()) == FILE_TYPE_DISK;
    // For anything not on a disk this call is skipped and information stays zero, which gives size
    // 0.
    if (onDisk && !GetFileInformationByHandle(handle.get(), &information)) return systemMessage(GetLastError());
    const bool regular = onDisk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined;
    // high 1 and low 5 give 4294967301.
    const std::uintmax_t size =
        (static_cast<std::uintmax_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return std::make_unique<WindowsOpenedFile>(std::move(handle), regular, size);
}

}  // namespace trovex::cli
