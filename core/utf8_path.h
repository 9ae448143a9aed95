#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trovex {

// Paths from and to the program's UTF-8 text. On Windows std::filesystem reads and writes a
// narrow string in a code page of its own, which garbles any name beyond ASCII; these do not.
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace trovex
