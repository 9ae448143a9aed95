#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace trovex {

using FolderWritable = std::function<bool(const std::filesystem::path&)>;
// One variable of the environment, as UTF-8; empty when it is unset.
using EnvironmentReader = std::function<std::string(const char* name)>;

// Whether this process may make files in the folder, as the system decides for its user.
bool folderIsWritable(const std::filesystem::path& folder);

// The user's own folder for the log, from the environment: on Linux $XDG_DATA_HOME/trovex, else
// ~/.local/share/trovex; on Windows %LOCALAPPDATA%\Trovex. Empty when the environment names none.
std::filesystem::path userLogFolder(const EnvironmentReader& environment);

// The folder the log file goes to. Beside the executable while its folder is writable, as
// in a build folder or a copy on a stick; an installed executable's folder is not, so the
// log goes to the user's folder, made when missing. Empty when neither is known, and the log
// lines are then lost.
std::filesystem::path chooseLogFolder(const std::filesystem::path& executableFolder,
                                      const std::filesystem::path& userFolder, const FolderWritable& isWritable);

// The running program's log folder, from its executable's folder and its environment.
std::filesystem::path logFolder();

}  // namespace trovex
