#include "cli/writable_file.h"

#include <fstream>
#include <system_error>

namespace trovex::cli {

bool canAppendTo(const std::filesystem::path& path) {
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    const bool opened = std::ofstream(path, std::ios::app).is_open();
    if (opened && !existed) std::filesystem::remove(path, error);
    return opened;
}

}  // namespace trovex::cli
