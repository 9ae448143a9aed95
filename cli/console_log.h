#pragma once

#include "cli/progress_line.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::cli {

// The log view on a console. Lines go to `out` as they are added. The last line stays open,
// since an operation may still replace or delete it: on a terminal it stands without its line
// end and is redrawn in place; elsewhere it is held back and printed once, when it is final.
// A progress line is drawn as `progress` says, while there is one.
class ConsoleLog {
public:
    ConsoleLog(std::ostream& out, bool terminal);
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // A text holding line breaks adds several lines.
    void add(std::string_view text);
    void replaceLast(std::string_view text);
    void deleteLast();
    void clear();

    int count() const { return static_cast<int>(lines_.size()); }
    std::string last() const { return lines_.empty() ? std::string{} : lines_.back(); }
    // The lines the window's log view would show now.
    const std::vector<std::string>& lines() const { return lines_; }

    // Makes the open line final, so that other output may follow it.
    void settle();
    // Text of the program's own between the lines, not part of the log view.
    void aside(std::string_view text);

    // On a terminal, shows `note` after the open line until the line changes; elsewhere nothing.
    void besideOpen(std::string_view note);

    void showProgress(ProgressLine progress) { progress_.emplace(std::move(progress)); }
    void endProgress() { progress_.reset(); }

private:
    void open();
    void eraseOpen();

    std::ostream& out_;
    bool terminal_;
    std::vector<std::string> lines_;
    bool open_ = false;         // the last line is shown without its line end, or held back
    bool openPrinted_ = false;  // off a terminal: the open line was printed as a progress step
    std::optional<ProgressLine> progress_;
};

}  // namespace trovex::cli
