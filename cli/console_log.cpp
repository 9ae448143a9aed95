#include "cli/console_log.h"

#include "core/shell/log_lines.h"
#include "core/shell/terminal_text.h"

namespace trovex::cli {
namespace {

// Back to the start of the line and clear it.
constexpr std::string_view kEraseLine = "\r\x1b[2K";

}  // namespace

ConsoleLog::ConsoleLog(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

ConsoleLog::~ConsoleLog() { settle(); }

void ConsoleLog::add(std::string_view text) {
    settle();
    std::vector<std::string> pieces = splitLogLines(text);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        out_ << terminalText(pieces[i]) << '\n';
        lines_.push_back(std::move(pieces[i]));
    }
    lines_.push_back(std::move(pieces.back()));
    open();
}

void ConsoleLog::replaceLast(std::string_view text) {
    if (!lines_.empty()) {
        eraseOpen();
        lines_.pop_back();
    }
    add(text);
}

void ConsoleLog::deleteLast() {
    if (lines_.empty()) return;
    eraseOpen();
    lines_.pop_back();
    out_.flush();
}

void ConsoleLog::clear() {
    eraseOpen();
    lines_.clear();
    out_.flush();
}

void ConsoleLog::settle() {
    if (!open_) return;
    if (terminal_)
        out_ << '\n';
    else if (!openPrinted_)
        out_ << terminalText(lines_.back()) << '\n';
    out_.flush();
    open_ = false;
}

void ConsoleLog::aside(std::string_view text) {
    settle();
    out_ << terminalText(text);
    if (!text.ends_with('\n')) out_ << '\n';
    out_.flush();
}

void ConsoleLog::besideOpen(std::string_view note) {
    if (!terminal_ || !open_) return;
    out_ << kEraseLine << lines_.back() << note;
    out_.flush();
}

void ConsoleLog::open() {
    open_ = true;
    openPrinted_ = false;
    const std::string& line = lines_.back();
    const std::optional<int> percent = progress_ ? progress_->percentOf(line) : std::nullopt;
    if (terminal_) {
        out_ << terminalText(percent ? progress_->onTerminal(line, *percent) : line);
    } else if (percent && progress_->printedOffTerminal(*percent)) {
        out_ << terminalText(line) << '\n';
        openPrinted_ = true;
    }
    out_.flush();
}

// Only an open line can be taken back: a line already final stays printed.
void ConsoleLog::eraseOpen() {
    if (!open_) return;
    if (terminal_) out_ << kEraseLine;
    open_ = false;
}

}  // namespace trovex::cli
