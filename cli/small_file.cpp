#include "cli/small_file.h"

#include "cli/small_file_system.h"

#include <array>
#include <system_error>

namespace trovex::cli {
namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

FileRefusal largerThan(std::uintmax_t limit) {
    const std::string size =
        limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
    return {"is larger than " + size};
}

const FileRefusal kNotRegular{"is not a regular file"};

}  // namespace

std::variant<std::string, FileRefusal> smallFileText(const std::filesystem::path& path, std::uintmax_t limit) {
    // A device named here is refused unopened: opening some does something (a watchdog starts).
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return FileRefusal{"cannot be read: " + error.message()};
    if (!std::filesystem::is_regular_file(status)) return kNotRegular;

    // The name may lead elsewhere by now: what was opened is what counts.
    auto opened = openToRead(path);
    if (const std::string* why = std::get_if<std::string>(&opened)) return FileRefusal{"cannot be read: " + *why};
    OpenedFile& file = *std::get<std::unique_ptr<OpenedFile>>(opened);
    if (!file.isRegular()) return kNotRegular;
    if (file.size() > limit) return largerThan(limit);

    // The file may hold more than its size said, or grow: no more than `limit` bytes are taken.
    std::string text;
    std::array<char, 4096> chunk;
    for (;;) {
        const std::optional<std::size_t> got = file.read(chunk.data(), chunk.size());
        if (!got) return FileRefusal{"cannot be read"};
        if (*got == 0) return text;
        text.append(chunk.data(), *got);
        if (text.size() > limit) return largerThan(limit);
    }
}

}  // namespace trovex::cli
