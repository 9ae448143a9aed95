#pragma once

#include "cli/progress_bar.h"
#include "core/shell/final_lines.h"
#include "core/shell/log_lines.h"
#include "core/shell/progress_lines.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::cli {

// The log view on a console. Lines go to `out` as they are added. The last line stays open,
// since an operation may still replace or delete it: on a terminal it stands without its line
// end and is redrawn in place; elsewhere the lines go out as FinalLines hands them on.
// On a terminal, a progress line is drawn from its values by the progress bar, while there is one.
class ConsoleLog {
public:
    ConsoleLog(std::ostream& out, bool terminal);
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // A text holding line breaks adds several lines.
    void add(std::string_view text);
    // `lead` and text a device sent: the log view's lines as add gives them, but shown as one
    // line, a line break in the device's text escaped; final at once, as nothing takes back
    // what a device said.
    void addDeviceLine(std::string_view lead, std::string_view deviceText);
    void replaceLast(std::string_view text);
    void deleteLast();
    void clear();

    int count() const { return terminal_ ? lines_.count() : final_.count(); }
    std::string last() const { return terminal_ ? lines_.last() : final_.last(); }
    // The lines the window's log view would show now.
    const std::vector<std::string>& lines() const { return terminal_ ? lines_.all() : final_.lines(); }

    // Makes the open line final, so that other output may follow it.
    void settle();
    // Text of the program's own between the lines, not part of the log view.
    void aside(std::string_view text);

    // On a terminal, shows `note` after the open line until the line changes; elsewhere nothing.
    void besideOpen(std::string_view note);

    // A progress line, put where `step` says and drawn from `progress`.
    void showProgress(const ProgressStep& step, const Progress& progress);
    // One transfer's progress, drawn by `bar` on a terminal and in 10 % steps elsewhere.
    void drawProgressWith(ProgressBar bar);
    void endProgress();

private:
    void open();
    void eraseOpen();

    std::ostream& out_;
    bool terminal_;
    FinalLines final_;  // off a terminal
    // On a terminal:
    LogLines lines_;
    bool open_ = false;  // the last line is shown without its line end
    std::optional<ProgressBar> bar_;
    std::optional<Progress> openingProgress_;  // the values of the line being opened
};

}  // namespace trovex::cli
