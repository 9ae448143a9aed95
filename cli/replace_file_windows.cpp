#include "cli/replace_file.h"

#include "core/windows/system_message.h"
#include "core/windows/unique_handle.h"

#include <windows.h>

#include <algorithm>

namespace trovex::cli {
namespace {

constexpr DWORD kLargestWrite = 1 << 20;

bool writeAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(content.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), size, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

// Writes the content to `temporary` and flushes it to the disk; the error, or ERROR_SUCCESS.
DWORD writeThrough(const wchar_t* temporary, std::string_view content) {
    const UniqueHandle handle(
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid() || !writeAll(handle.get(), content) || !FlushFileBuffers(handle.get()))
        return GetLastError();  // before the handle's close can change it
    return ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : L".";
    // The system makes the file under a name of its own.
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"trv", 0, temporary) == 0) return systemMessage(GetLastError());
    DWORD error = writeThrough(temporary, content);
    if (error == ERROR_SUCCESS) {
        if (MoveFileExW(temporary, file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return std::nullopt;
        error = GetLastError();
    }
    DeleteFileW(temporary);
    return systemMessage(error);
}

}  // namespace trovex::cli
