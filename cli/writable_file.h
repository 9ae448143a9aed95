#pragma once

#include <filesystem>

namespace trovex::cli {

// Whether `path` can be opened for appending, tried before anything is sent; a file that was not
// there is not left behind.
bool canAppendTo(const std::filesystem::path& path);

}  // namespace trovex::cli
