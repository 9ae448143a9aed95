#include "cli/small_file.h"

#include <array>
#include <fstream>
#include <system_error>

namespace trovex::cli {
namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

FileRefusal largerThan(std::uintmax_t limit) {
    const std::string size =
        limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
    return {"is larger than " + size};
}

}  // namespace

std::variant<std::string, FileRefusal> smallFileText(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return FileRefusal{"cannot be read: " + error.message()};
    if (!std::filesystem::is_regular_file(status)) return FileRefusal{"is not a regular file"};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return FileRefusal{"cannot be read: " + error.message()};
    if (size > limit) return largerThan(limit);

    // The file may grow after its size was asked: no more than `limit` bytes are taken.
    std::ifstream file(path, std::ios::binary);
    if (!file) return FileRefusal{"cannot be read"};
    std::string text;
    std::array<char, 4096> chunk;
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > limit) return largerThan(limit);
    }
    if (file.bad()) return FileRefusal{"cannot be read"};
    return text;
}

}  // namespace trovex::cli
