/*
 * Stands in for the operation's window on a console: the fields are plain members, the boxes are
 * answered from `answers` or the terminal, and the log goes through log_. Errors, notes and
 * questions settle the log before they write to the error stream, so they never land on its open
 * line.
 */
#include "cli/console_window.h"

#include "core/shell/field_rules.h"
#include "core/shell/log_file.h"

#include <algorithm>
#include <cctype>

namespace trovex::cli {
namespace {

// The whole answer must match: "YES" is lowered to "yes" and passes, while an empty line or "yes"
// with a trailing blank is a No.
bool isYes(std::string answer) {
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The Cyrillic "д" and "да" for an operator typing in Russian.
    return answer == "y" || answer == "yes" || answer == "\xD0\xB4" || answer == "\xD0\xB4\xD0\xB0";
}

}  // namespace

// An absolute path keeps the log file in place if the working directory changes later. Both
// captions come from the catalogue in the chosen language.
ConsoleWindow::ConsoleWindow(ConsoleStreams streams, Language language, std::optional<std::filesystem::path> logFile)
    : streams_(streams),
      language_(language),
      logFile_(logFile ? std::optional(std::filesystem::absolute(*logFile)) : std::nullopt),
      log_(streams.log, streams.logIsTerminal),
      checkNetAddrCaption_(catalogue::caption("btCheckNetAddr", language)),
      caption_(catalogue::caption("TfmMain", language)) {}

// The list and the selected text change together, so portName gives a name that the list holds.
void ConsoleWindow::usePort(const std::string& name) {
    ports_ = {name};
    portText_ = name;
}

void ConsoleWindow::note(std::string_view text) {
    log_.settle();
    streams_.err << "trovex: " << text << '\n' << std::flush;
}

std::string ConsoleWindow::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

// `this->` is needed because the parameter `text` hides the method of that name.
void ConsoleWindow::WriteLog(std::string_view text) {
    if (!logFile_) return;
    appendLogLine(logFile_->parent_path(), logFile_->filename().string(), this->text(IDS_1), text);
}

void ConsoleWindow::showError(std::string_view text, std::string_view detail) {
    // Only the message is kept for takeLastError; `detail` goes to the stream alone. A second
    // error replaces one not yet taken.
    lastError_ = text;
    log_.settle();
    streams_.err << text;
    if (!detail.empty()) streams_.err << " (" << detail << ')';
    streams_.err << '\n' << std::flush;
}

bool ConsoleWindow::confirm(std::string_view text) {
    // Settled even when --yes answers, so the open line is final whichever way the answer comes.
    log_.settle();
    if (answers.yes) return true;
    if (!streams_.inIsTerminal) {
        streams_.err << text << '\n' << "trovex: no terminal to answer on; --yes answers Yes\n" << std::flush;
        return false;
    }
    return askOperator(text);
}

bool ConsoleWindow::askOperator(std::string_view question) {
    streams_.err << question << " [y/N] " << std::flush;
    std::string answer;
    // End of input or a failed read refuses, and the line break ends the question's line.
    if (!std::getline(streams_.in, answer)) {
        streams_.err << '\n' << std::flush;
        return false;
    }
    return isYes(answer);
}

std::optional<std::string> ConsoleWindow::inputBox(std::string_view, std::string_view, std::string_view) {
    return answers.input;
}

std::optional<std::string> ConsoleWindow::openFile(const OpenFileRequest&) { return answers.file; }

void ConsoleWindow::processMessages() {
    if (onProcessMessages) onProcessMessages();
}

void ConsoleWindow::clearPorts() {
    ports_.clear();
    portText_.clear();
}

void ConsoleWindow::selectFirstPort() {
    // With an empty list the selected text stays as it was.
    if (!ports_.empty()) portText_ = ports_.front();
}

// A value out of range becomes the nearest limit, and the caption and identify flag follow from
// that clamped address rather than from `value`, so the three agree.
void ConsoleWindow::setNetAdr(int value) {
    netAdr_ = std::clamp(value, netAdrMin, netAdrMax);
    const NetAdrCaption rule = netAdrCaption(netAdr_);
    checkNetAddrCaption_ = text(rule.caption);
    identifyVisible_ = rule.identifyVisible;
}

void ConsoleWindow::setSerialNo(int value) { serialNo_ = std::clamp(value, serialNoMin, serialNoMax); }

}  // namespace trovex::cli
