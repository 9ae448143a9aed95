/*
 * Carries an operation's log lines, errors and questions to the console's streams. Text for the
 * error stream goes out only after the log is settled, so a line left open on a terminal is final
 * before anything follows it. A confirmation is decided by --yes first, then by whether a terminal
 * is there to ask, and last by the typed answer, where whatever isYes does not accept counts as
 * No.
 */
#include "cli/console_operator.h"

#include "core/shell/log_file.h"
#include "core/shell/terminal_text.h"
#include "core/utf8_path.h"

#include <algorithm>
#include <cctype>

namespace trovex::cli {
namespace {

// The parameter is unsigned char because std::tolower is undefined for negative values, which the
// Cyrillic bytes would be where char is signed.
bool isYes(std::string answer) {
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The Cyrillic "д" and "да" for an operator typing in Russian.
    return answer == "y" || answer == "yes" || answer == "\xD0\xB4" || answer == "\xD0\xB4\xD0\xB0";
}

}  // namespace

// The path is made absolute here, so a later change of working directory does not move the log
// file, and a bare file name still has a parent folder for addLogFileLine.
ConsoleOperator::ConsoleOperator(ConsoleStreams streams, Language language,
                                 std::optional<std::filesystem::path> logFile)
    : streams_(streams),
      language_(language),
      logFile_(logFile ? std::optional(std::filesystem::absolute(*logFile)) : std::nullopt),
      log_(streams.log, streams.logIsTerminal) {}

void ConsoleOperator::note(std::string_view text) {
    log_.settle();
    streams_.err << "trovex: " << terminalLine(text) << '\n' << std::flush;
}

// The bar's clock holds `serial` by reference, so `serial` must outlive the bar, which
// transferEnds ends.
void ConsoleOperator::transferStarts(const site::TransferPlace&, const SerialFacility& serial) {
    drawProgressWith(ProgressBar([&serial] { return serial.now(); }));
}

std::string ConsoleOperator::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void ConsoleOperator::addLogFileLine(std::string_view text) {
    if (!logFile_) return;
    appendLogLine(logFile_->parent_path(), utf8FromPath(logFile_->filename()), this->text(TextId::logTimeFormat), text);
}

void ConsoleOperator::showError(std::string_view text, std::string_view detail) {
    log_.settle();
    streams_.err << terminalText(text);
    if (!detail.empty()) streams_.err << " (" << terminalText(detail) << ')';
    streams_.err << '\n' << std::flush;
}

bool ConsoleOperator::confirm(std::string_view text) {
    log_.settle();
    if (answers.yes) return true;
    if (!streams_.inIsTerminal) {
        streams_.err << terminalText(text) << '\n'
                     << "trovex: no terminal to answer on; --yes answers Yes\n"
                     << std::flush;
        return false;
    }
    return askOperator(text);
}

bool ConsoleOperator::askOperator(std::string_view question) {
    streams_.err << terminalText(question) << " [y/N] " << std::flush;
    std::string answer;
    // Input that ends or fails before a line is read counts as No; the line break closes the
    // question's line, since no Enter did.
    if (!std::getline(streams_.in, answer)) {
        streams_.err << '\n' << std::flush;
        return false;
    }
    return isYes(answer);
}

}  // namespace trovex::cli
