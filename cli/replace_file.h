#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::cli {

// Gives `file` the content whole or not at all: it is written to a new file in the same folder,
// flushed to the disk, closed and renamed over `file`, whose permissions it keeps. A symbolic link
// stays, and the file it leads to takes the content. On any failure `file` is left as it was, the
// new file is removed, and the system's reason is given; nothing on success.
std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view content);

}  // namespace trovex::cli
