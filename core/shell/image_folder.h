#pragma once

#include "core/shell/log_folder.h"

#include <filesystem>

namespace trovex {

// The folder the image file dialog opens in. The executable's while that folder is writable, as
// a build folder is, with the demo image beside the executable; an installed executable's folder
// holds no image, so the dialog opens in the user's home folder then. The same writability test
// moves the log file. The executable's folder still when no home folder is known.
std::filesystem::path chooseImageFolder(const std::filesystem::path& executableFolder,
                                        const std::filesystem::path& homeFolder, const FolderWritable& isWritable);

// The running program's, from its executable's folder and $HOME.
std::filesystem::path imageFolder();

}  // namespace trovex
