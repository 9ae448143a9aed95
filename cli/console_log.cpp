/*
 * Writes log lines to a stream in one of two ways, fixed at construction. On a terminal the newest
 * line is left open, without its newline, so that it can still be erased and rewritten; open_
 * tells whether that is so, and lines_ keeps the text. Elsewhere nothing is erased, so the calls
 * pass to final_, whose lines reach the stream through the callback given to it.
 */
#include "cli/console_log.h"

#include "core/shell/terminal_text.h"

namespace trovex::cli {
namespace {

// Back to the start of the line and clear it.
constexpr std::string_view kEraseLine = "\r\x1b[2K";

}  // namespace

// final_ writes through a reference to `out` and the destructor settles the last line, so the
// stream must outlive the log.
ConsoleLog::ConsoleLog(std::ostream& out, bool terminal)
    : out_(out), terminal_(terminal), final_([&out](std::string_view line) { out << terminalLine(line) << '\n'; }) {}

ConsoleLog::~ConsoleLog() { settle(); }

void ConsoleLog::add(std::string_view text) {
    if (!terminal_) {
        final_.add(text);
        out_.flush();
        return;
    }
    settle();
    const std::span<const std::string> added = lines_.add(text);
    // All but the last line end at once; open() then prints the last without a newline.
    for (const std::string& line : added.first(added.size() - 1)) out_ << terminalText(line) << '\n';
    open();
}

void ConsoleLog::addDeviceLine(std::string_view lead, std::string_view deviceText) {
    if (terminal_) {
        settle();
        const std::string line = std::string(lead).append(deviceText);
        lines_.add(line);
        out_ << terminalLine(line) << '\n';
    } else {
        final_.addDeviceLine(lead, deviceText);
    }
    out_.flush();
}

void ConsoleLog::replaceLast(std::string_view text) {
    if (!terminal_) {
        final_.replaceLast(text);
        out_.flush();
        return;
    }
    // A line already settled stays on screen, and the new text goes below it.
    if (!lines_.empty()) {
        eraseOpen();
        lines_.deleteLast();
    }
    add(text);
}

void ConsoleLog::deleteLast() {
    if (!terminal_) return final_.deleteLast();
    if (lines_.empty()) return;
    eraseOpen();
    lines_.deleteLast();
    out_.flush();
}

void ConsoleLog::clear() {
    if (!terminal_) return final_.clear();
    eraseOpen();
    lines_.clear();
    out_.flush();
}

void ConsoleLog::showProgress(const ProgressStep& step, const Progress& progress) {
    if (!terminal_) {
        final_.showProgress(step, progress);
        out_.flush();
        return;
    }
    // Set only while the step's line is added, so open() draws a bar for it and not for ordinary
    // lines.
    openingProgress_ = progress;
    if (step.replacesLast)
        replaceLast(step.line);
    else
        add(step.line);
    openingProgress_.reset();
}

void ConsoleLog::drawProgressWith(ProgressBar bar) {
    if (terminal_)
        bar_.emplace(std::move(bar));
    else
        final_.keepProgressSteps();
}

void ConsoleLog::endProgress() {
    bar_.reset();
    final_.endProgressSteps();
}

void ConsoleLog::settle() {
    if (!terminal_) {
        final_.settle();
    } else if (open_) {
        out_ << '\n';
        open_ = false;
    }
    out_.flush();
}

void ConsoleLog::aside(std::string_view text) {
    settle();
    out_ << terminalText(text);
    if (!text.ends_with('\n')) out_ << '\n';
    out_.flush();
}

void ConsoleLog::besideOpen(std::string_view note) {
    if (!terminal_ || !open_) return;
    // Redraws the line from lines_, so a new note replaces the one before instead of trailing it.
    out_ << kEraseLine << lines_.last() << note;
    out_.flush();
}

void ConsoleLog::open() {
    open_ = true;
    const std::string line = lines_.last();
    const bool drawn = bar_ && openingProgress_;
    out_ << terminalText(drawn ? bar_->onTerminal(line, *openingProgress_) : line);
    out_.flush();
}

// Only an open line can be taken back: a line already final stays printed.
void ConsoleLog::eraseOpen() {
    if (!open_) return;
    out_ << kEraseLine;
    open_ = false;
}

}  // namespace trovex::cli
