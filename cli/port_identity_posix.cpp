/*
 * Looks the path up with stat, which follows symbolic links, so a link and the device it leads to
 * give one number.
 */
#include "cli/port_identity.h"

#include <sys/stat.h>

namespace trovex::cli {

std::optional<unsigned long long> characterDeviceNumber(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return std::nullopt;
    // st_rdev is the device's own number; st_dev would be that of the file system holding the
    // node.
    return static_cast<unsigned long long>(status.st_rdev);
}

}  // namespace trovex::cli
