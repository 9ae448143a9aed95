#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace trovex::cli {

// Whether `path` can be opened for appending, tried before anything is sent; a file that was not
// there is not left behind.
bool canAppendTo(const std::filesystem::path& path);

// Why no new file can be made beside `path` (beside the file it leads to, for a symbolic link),
// as a file replaced whole needs, tried by making one and removing it again before anything is
// sent; none when one can.
std::optional<std::string> whyNoFileBeside(const std::filesystem::path& path);

}  // namespace trovex::cli
