#include "cli/scan_file_steps.h"

#include "site/json_results.h"
#include "cli/small_file.h"
#include "cli/writable_file.h"

#include <cstdint>
#include <system_error>
#include <variant>

namespace trovex::cli {
namespace {

// A saved scan is a few hundred bytes a controller; anything this large is something else.
constexpr std::uintmax_t kLargestSavedScan = 4 * 1024 * 1024;

// Why `path` cannot take a saved scan, tried before anything is sent. Only a regular file is
// replaced: never a device or a FIFO; and it is replaced by a new file made beside it.
std::optional<std::string> unwritableBecause(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return path.string() + " is not a regular file";
    if (!canAppendTo(path)) return "cannot write " + path.string();
    if (const std::optional<std::string> why = whyNoFileBeside(path))
        return "cannot create a new file beside " + path.string() + ": " + *why;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<site::SavedBus>> readScansToCompare(const Session& session,
                                                              const std::filesystem::path& path) {
    auto text = smallFileText(path, kLargestSavedScan);
    if (const FileRefusal* refusal = std::get_if<FileRefusal>(&text)) {
        session.op.note("--compare: " + path.string() + " " + refusal->why);
        return std::nullopt;
    }
    auto saved = site::readSavedSite(std::get<std::string>(text));
    if (const site::SavedScanError* error = std::get_if<site::SavedScanError>(&saved)) {
        session.op.note("--compare: " + path.string() +
                        (error->parses ? " is not a saved scan: " : " does not parse: ") + error->why);
        return std::nullopt;
    }
    return std::get<std::vector<site::SavedBus>>(std::move(saved));
}

std::optional<std::vector<site::SavedBus>> scansSavedIn(const std::filesystem::path& path) {
    const auto text = smallFileText(path, kLargestSavedScan);
    if (!std::holds_alternative<std::string>(text)) return std::nullopt;
    auto saved = site::readSavedSite(std::get<std::string>(text));
    if (!std::holds_alternative<std::vector<site::SavedBus>>(saved)) return std::nullopt;
    return std::get<std::vector<site::SavedBus>>(std::move(saved));
}

bool saveTargetUsable(const Session& session) {
    const std::optional<std::filesystem::path>& saveFile = session.invocation.saveFile;
    if (!saveFile) return true;
    const std::optional<std::string> why = unwritableBecause(*saveFile);
    if (why) session.op.note("--save: " + *why);
    return !why;
}

}  // namespace trovex::cli
