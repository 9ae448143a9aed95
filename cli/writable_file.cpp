#include "cli/writable_file.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

namespace trovex::cli {

bool canAppendTo(const std::filesystem::path& path) {
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    const bool opened = std::ofstream(path, std::ios::app).is_open();
    if (opened && !existed) std::filesystem::remove(path, error);
    return opened;
}

std::optional<std::string> whyNoFileBeside(const std::filesystem::path& path) {
    std::error_code error;
    // Beside the file a symbolic link leads to, as the file replaced there is.
    std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error) file = path;
    std::filesystem::path trial;
    // A name of its own, so that no file of the folder is touched.
    std::mt19937_64 random(std::random_device{}());
    do {
        trial = file;
        trial += ".check-" + std::to_string(random()) + ".tmp";
    } while (std::filesystem::exists(std::filesystem::symlink_status(trial, error)));
    errno = 0;
    if (!std::ofstream(trial).is_open())
        return errno != 0 ? std::generic_category().message(errno) : "the system gives no reason";
    std::filesystem::remove(trial, error);
    return std::nullopt;
}

}  // namespace trovex::cli
