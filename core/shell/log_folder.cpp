#include "core/shell/log_folder.h"

#include "core/shell/executable_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace trovex {
namespace {

// A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
std::filesystem::path userDataFolder(const UserDataEnvironment& environment) {
    const std::filesystem::path xdgDataHome = environment.xdgDataHome;
    if (xdgDataHome.is_absolute()) return xdgDataHome;
    if (environment.home.empty()) return {};
    return std::filesystem::path(environment.home) / ".local" / "share";
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string{} : std::string(value);
}

}  // namespace

bool folderIsWritable(const std::filesystem::path& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

std::filesystem::path chooseLogFolder(const std::filesystem::path& executableFolder,
                                      const UserDataEnvironment& environment, const FolderWritable& isWritable) {
    if (!executableFolder.empty() && isWritable(executableFolder)) return executableFolder;
    const std::filesystem::path dataFolder = userDataFolder(environment);
    if (dataFolder.empty()) return {};
    const std::filesystem::path folder = dataFolder / "trovex";
    // A folder that cannot be made loses the log lines later, without a report.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path logFolder() {
    return chooseLogFolder(executableFolder(), {environmentValue("XDG_DATA_HOME"), environmentValue("HOME")},
                           folderIsWritable);
}

}  // namespace trovex
