#include "cli/common_option_checks.h"

#include "cli/writable_file.h"

#include <filesystem>
#include <system_error>

namespace trovex::cli {
namespace {

// A folder of links that is missing or empty must not leave discovery to fall back on the
// system's own ports: the technician asked for those links only.
std::optional<std::string> portFolderFault(const std::filesystem::path& folder, SerialFacility& serial) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    const std::string named = "--port-folder: " + folder.string();
    if (!std::filesystem::exists(status)) return named + " does not exist";
    if (!std::filesystem::is_directory(status)) return named + " is not a folder";
    if (serial.portCandidates().empty()) return named + " holds no links to pseudo-terminals";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unusableCommonOption(const CommonOptions& common, SerialFacility& serial) {
    if (common.portFolder)
        if (std::optional<std::string> fault = portFolderFault(*common.portFolder, serial)) return fault;
    if (common.logFile && !canAppendTo(*common.logFile)) return "--log: cannot write " + common.logFile->string();
    return std::nullopt;
}

}  // namespace trovex::cli
