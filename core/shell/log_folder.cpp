#include "core/shell/log_folder.h"

#include <system_error>

namespace trovex {

std::filesystem::path chooseLogFolder(const std::filesystem::path& executableFolder,
                                      const std::filesystem::path& userFolder, const FolderWritable& isWritable) {
    if (!executableFolder.empty() && isWritable(executableFolder)) return executableFolder;
    if (userFolder.empty()) return {};
    // A folder that cannot be made loses the log lines later, without a report.
    std::error_code ignored;
    std::filesystem::create_directories(userFolder, ignored);
    return userFolder;
}

}  // namespace trovex
