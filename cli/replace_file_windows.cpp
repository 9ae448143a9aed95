#include "cli/replace_file.h"

#include "core/windows/system_message.h"
#include "core/windows/unique_handle.h"

#include <windows.h>

#include <algorithm>

namespace trovex::cli {
namespace {

constexpr DWORD kLargestWrite = 1 << 20;

// The file a symbolic link at `file` leads to, so that the link stays and what it names takes the
// content; `file` itself when it is no link, or a link to nothing.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return file;
    const UniqueHandle handle(CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return file;
    std::wstring target(GetFinalPathNameByHandleW(handle.get(), nullptr, 0, FILE_NAME_NORMALIZED), L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), target.data(), static_cast<DWORD>(target.size()),
                                                   FILE_NAME_NORMALIZED);
    if (length == 0 || length >= target.size()) return file;
    target.resize(length);
    return target;
}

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

// Writes the content to `temporary`, flushes it to the disk and closes it (a network share may
// report a lost write only then); the error, or ERROR_SUCCESS.
DWORD writeThrough(const wchar_t* temporary, std::string_view content) {
    UniqueHandle handle(
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid() || !writeAll(handle.get(), content) || !FlushFileBuffers(handle.get()))
        return GetLastError();  // before the handle's close can change it
    if (!CloseHandle(handle.release())) return GetLastError();
    return ERROR_SUCCESS;
}

// The attributes a replaced file keeps, as it would had it been written in place; its access
// rights come from its folder, as the old file's did unless someone gave it rights of its own.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Puts `temporary` in the place of `file`, with the attributes `file` has.
DWORD moveInPlace(const wchar_t* temporary, const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKeptAttributes) != 0 &&
        !SetFileAttributesW(temporary, attributes & kKeptAttributes))
        return GetLastError();
    if (!MoveFileExW(temporary, file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return GetLastError();
    return ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path target = linkTarget(file);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : L".";
    // The system makes the file under a name of its own.
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"trv", 0, temporary) == 0) return systemMessage(GetLastError());
    DWORD error = writeThrough(temporary, content);
    if (error == ERROR_SUCCESS) error = moveInPlace(temporary, target);
    if (error == ERROR_SUCCESS) return std::nullopt;
    DeleteFileW(temporary);
    return systemMessage(error);
}

}  // namespace trovex::cli
