#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace trovex {

// What the user's data folder is made from: $XDG_DATA_HOME and $HOME, empty when unset.
struct UserDataEnvironment {
    std::string xdgDataHome;
    std::string home;
};

using FolderWritable = std::function<bool(const std::filesystem::path&)>;

// Whether this process may make files in the folder, as the system decides for its user.
bool folderIsWritable(const std::filesystem::path& folder);

// The folder the log file goes to. Beside the executable while its folder is writable, as
// in a build folder or a copy on a stick; an installed executable's folder is not, so the
// log goes to the user's data folder, $XDG_DATA_HOME/trovex or else ~/.local/share/trovex,
// made when missing. Empty when neither is known, and the log lines are then lost.
std::filesystem::path chooseLogFolder(const std::filesystem::path& executableFolder,
                                      const UserDataEnvironment& environment, const FolderWritable& isWritable);

// The running program's log folder, from its executable's folder and its environment.
std::filesystem::path logFolder();

}  // namespace trovex
