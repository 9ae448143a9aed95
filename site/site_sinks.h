#pragma once

#include "site/bus_name.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace trovex::site {

// A result of one bus of several, naming its port and its label.
inline nlohmann::json withBus(nlohmann::json object, const BusName& bus) {
    object["port"] = bus.port;
    if (bus.label) object["label"] = *bus.label;
    return object;
}

// What the buses of a site write to together: the results for scripts, the log file and the
// trace file. Each takes a whole line at a time under its own lock, so that lines of buses
// running at once never mix, nor is one lost to the log file's lock.
class SiteSinks {
public:
    // `logFile` and `trace` when the command line asks for them; `timestampFormat` is the log
    // file's, in the operator's language.
    SiteSinks(std::ostream& results, bool json, std::optional<std::filesystem::path> logFile,
              std::string timestampFormat, std::ostream* trace);

    // One result, on a line of its own, when --json asks for results.
    void result(const nlohmann::json& object);
    // The log file's line, headed with the port and a tab.
    void logFileLine(const std::string& port, std::string_view text);
    bool hasTrace() const { return trace_ != nullptr; }
    // A trace line, headed with the port and a tab.
    void traceLine(const std::string& port, std::string_view line);

private:
    std::ostream& results_;
    bool json_;
    std::optional<std::filesystem::path> logFile_;
    std::string timestampFormat_;
    std::ostream* trace_;
    std::mutex resultsLock_;
    std::mutex logFileLock_;
    std::mutex traceLock_;
};

}  // namespace trovex::site
