/*
 * Finds the log folder from the executable's folder, XDG_DATA_HOME and HOME, and leaves the choice
 * between them to chooseLogFolder.
 */
#include "core/shell/executable_folder.h"
#include "core/shell/log_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace trovex {

bool folderIsWritable(const std::filesystem::path& folder) {
    // AT_EACCESS tests the effective user and group, the ones a later open is judged by; the
    // default would test the real ones.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
std::filesystem::path userLogFolder(const EnvironmentReader& environment) {
    const std::filesystem::path xdgDataHome = environment("XDG_DATA_HOME");
    if (xdgDataHome.is_absolute()) return xdgDataHome / "trovex";
    const std::string home = environment("HOME");
    // An empty home would otherwise give the relative path ".local/share/trovex", which depends on
    // the current directory.
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "share" / "trovex";
}

std::filesystem::path logFolder() {
    const EnvironmentReader environment = [](const char* name) {
        const char* value = std::getenv(name);
        // A std::string must not be built from a null pointer.
        return value == nullptr ? std::string{} : std::string(value);
    };
    return chooseLogFolder(executableFolder(), userLogFolder(environment), folderIsWritable);
}

}  // namespace trovex
