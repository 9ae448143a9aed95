/*
 * Chooses a folder by a writability test passed in as a parameter; imageFolder supplies the real
 * test and the process's own folders.
 */
#include "core/shell/image_folder.h"

#include "core/shell/executable_folder.h"

#include <cstdlib>

namespace trovex {

std::filesystem::path chooseImageFolder(const std::filesystem::path& executableFolder,
                                        const std::filesystem::path& homeFolder, const FolderWritable& isWritable) {
    // Without a home folder the executable's is returned untested, even when it is empty or
    // read-only.
    if (homeFolder.empty() || (!executableFolder.empty() && isWritable(executableFolder))) return executableFolder;
    return homeFolder;
}

std::filesystem::path imageFolder() {
    const char* home = std::getenv("HOME");
    return chooseImageFolder(executableFolder(), home == nullptr ? "" : home, folderIsWritable);
}

}  // namespace trovex
