/*
 * Writes lines from several buses to three shared outputs: results as JSON, a log file and a
 * trace. A method whose output was not asked for returns at once; the others hold that output's
 * own lock while they write, so a bus writing a trace line does not wait for one writing a result.
 */
#include "site/site_sinks.h"

#include "core/shell/log_file.h"
#include "core/utf8_path.h"

namespace trovex::site {

// The log file's path is made absolute here, so a later change of working directory does not move
// the log. `results` and `trace` are not owned and must outlive this object.
SiteSinks::SiteSinks(std::ostream& results, bool json, std::optional<std::filesystem::path> logFile,
                     std::string timestampFormat, std::ostream* trace)
    : results_(results),
      json_(json),
      logFile_(logFile ? std::optional(std::filesystem::absolute(*logFile)) : std::nullopt),
      timestampFormat_(std::move(timestampFormat)),
      trace_(trace) {}

void SiteSinks::result(const nlohmann::json& object) {
    if (!json_) return;
    // With `replace`, bytes that are not valid UTF-8 become replacement characters; the default
    // handler would throw.
    const std::string line = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::lock_guard lock(resultsLock_);
    results_ << line << '\n' << std::flush;
}

void SiteSinks::logFileLine(const std::string& port, std::string_view text) {
    if (!logFile_) return;
    const std::string tagged = port + '\t' + std::string(text);
    const std::lock_guard lock(logFileLock_);
    appendLogLine(logFile_->parent_path(), utf8FromPath(logFile_->filename()), timestampFormat_, tagged);
}

void SiteSinks::traceLine(const std::string& port, std::string_view line) {
    if (!trace_) return;
    const std::lock_guard lock(traceLock_);
    *trace_ << port << '\t' << line << '\n' << std::flush;
}

}  // namespace trovex::site
