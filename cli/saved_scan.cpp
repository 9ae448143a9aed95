/*
 * Turns a scan's controllers into JSON text and back. Writing wraps the list in an object carrying
 * a format name and a version; reading checks both before it touches the list, and gives either
 * the whole list or one error, never part of it.
 */
#include "cli/saved_scan.h"

#include <nlohmann/json.hpp>

namespace trovex::cli {
namespace {

constexpr const char* kFormat = "trovex-scan";
constexpr int kVersion = 1;

// nlohmann's messages begin with their own code in brackets.
std::string withoutCode(const std::string& message) {
    // Cuts after the first "] ", so "[json.exception.parse_error.101] parse error" becomes "parse
    // error"; a message without it stays whole.
    const std::size_t codeEnd = message.find("] ");
    return codeEnd == std::string::npos ? message : message.substr(codeEnd + 2);
}

}  // namespace

std::string savedScanText(const std::vector<ScannedController>& controllers) {
    nlohmann::json list = nlohmann::json::array();
    for (const ScannedController& controller : controllers) list.push_back(scannedControllerJson(controller));
    const nlohmann::json saved{{"format", kFormat}, {"version", kVersion}, {"controllers", list}};
    // Without the replace handler, dump throws on a string that is not valid UTF-8.
    return saved.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

std::variant<std::vector<ScannedController>, SavedScanError> readSavedScan(const std::string& text) {
    nlohmann::json saved;
    try {
        saved = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        return SavedScanError{false, withoutCode(error.what())};
    }
    // The object test comes first because value() throws on other JSON types. A missing key gives
    // null, which equals neither the format nor the version.
    if (!saved.is_object() || saved.value("format", nlohmann::json()) != kFormat)
        return SavedScanError{true, std::string("no \"format\": \"") + kFormat + "\""};
    if (saved.value("version", nlohmann::json()) != kVersion)
        return SavedScanError{true, "\"version\" is not " + std::to_string(kVersion)};
    const auto list = saved.find("controllers");
    if (list == saved.end() || !list->is_array()) return SavedScanError{true, "no \"controllers\" list"};

    std::vector<ScannedController> controllers;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto controller = scannedControllerFrom((*list)[i]);
        // The first bad entry ends the reading. Entries are counted from 1 for the reader: index 0
        // is told as "controller 1".
        if (const std::string* why = std::get_if<std::string>(&controller))
            return SavedScanError{true, "controller " + std::to_string(i + 1) + ": " + *why};
        controllers.push_back(std::get<ScannedController>(controller));
    }
    return controllers;
}

}  // namespace trovex::cli
