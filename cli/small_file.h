#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace trovex::cli {

// Why a file is not read, as the end of a sentence naming it: "is not a regular file".
struct FileRefusal {
    std::string why;
};

// The whole text of a regular file of at most `limit` bytes. Anything else is refused before it
// is opened: a folder, a device that never ends (/dev/zero), a FIFO that would wait for a writer;
// and again once opened, should another file have been put under the name in between.
std::variant<std::string, FileRefusal> smallFileText(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace trovex::cli
