/*
 * Finds the log folder from the executable's folder and LOCALAPPDATA, and leaves the choice
 * between them to chooseLogFolder.
 */
#include "core/shell/executable_folder.h"
#include "core/shell/log_folder.h"
#include "core/windows/wide_text.h"

#include <windows.h>

#include <cstdlib>

namespace trovex {

// Windows answers "may I write here" only by a try: a file made and gone again at once.
bool folderIsWritable(const std::filesystem::path& folder) {
    const std::wstring probe = (folder / L"trovex-write-check.tmp").wstring();
    // CREATE_NEW fails when the name exists, so a file already there is neither overwritten nor
    // deleted, and the answer is then false. The delete-on-close flag removes the probe at
    // CloseHandle.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

std::filesystem::path userLogFolder(const EnvironmentReader& environment) {
    const std::string localAppData = environment("LOCALAPPDATA");
    const std::filesystem::path base(wideFromUtf8(localAppData));
    // An unset variable arrives as an empty string, which is not absolute either, so it ends here
    // too.
    if (!base.is_absolute()) return {};
    return base / L"Trovex";
}

std::filesystem::path logFolder() {
    const EnvironmentReader environment = [](const char* name) {
        // The wide call avoids the narrow code page, which could lose characters of a user's
        // folder name.
        const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
        return value == nullptr ? std::string{} : utf8FromWide(value);
    };
    return chooseLogFolder(executableFolder(), userLogFolder(environment), folderIsWritable);
}

}  // namespace trovex
