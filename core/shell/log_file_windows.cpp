/*
 * Supplies the local time and the log append through the Win32 file calls, with the share mode of
 * the open acting as the lock.
 */
#include "core/shell/log_file_system.h"

#include <windows.h>

namespace trovex {

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_s(&localTime, &now);
    return localTime;
}

void appendUnlessHeld(const std::filesystem::path& file, std::string_view bytes) {
    // FILE_APPEND_DATA without FILE_WRITE_DATA makes the write land at the file's end, with no
    // seek. Sharing only reads makes the open fail while another handle has write access.
    const HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
}

}  // namespace trovex
