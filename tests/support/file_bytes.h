#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace trovex::test {

// A file's whole content, or an empty text when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace trovex::test
