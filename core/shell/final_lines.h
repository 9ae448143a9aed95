#pragma once

#include "core/operator.h"
#include "core/shell/log_lines.h"
#include "core/shell/progress_lines.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// The log view for a front end that cannot take a line back (a pipe, a file, one bus's lines
// among others'): each line is handed on once it is final. The last line stays open while an
// operation may still replace or delete it, and is handed on when another follows or the log
// settles. While a transfer's progress steps are kept, a progress line is handed on as it opens
// for the transfer's first value and for each further 10 %, so that a long transfer shows it moves.
class FinalLines {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    explicit FinalLines(LineHandler line);

    // A text holding line breaks adds several lines.
    void add(std::string_view text);
    // `lead`, then text a device sent: the view's lines as add gives them, but handed on at once
    // as one line, with any line break of the device's in it for the front end to show within
    // the line; nothing takes back what a device said.
    void addDeviceLine(std::string_view lead, std::string_view deviceText);
    void replaceLast(std::string_view text);
    void deleteLast();
    void clear();
    // A progress line, put where `step` says.
    void showProgress(const ProgressStep& step, const Progress& progress);
    // Makes the open line final, so that other output may follow it.
    void settle();

    // The progress lines of one transfer, from its start to its end.
    void keepProgressSteps() { lastStep_ = -1; }
    void endProgressSteps() { lastStep_.reset(); }

    int count() const { return lines_.count(); }
    std::string last() const { return lines_.last(); }
    const std::vector<std::string>& lines() const { return lines_.all(); }

private:
    // Adds `text`, hands on every line of it but the last, and leaves that one open.
    void addOpening(std::string_view text, const std::optional<Progress>& progress);

    LineHandler line_;
    LogLines lines_;
    bool open_ = false;         // the last line may still be taken back
    bool openHandedOn_ = false;  // it was handed on as a progress step already
    std::optional<int> lastStep_;  // while steps are kept: the last 10 % step handed on
};

}  // namespace trovex
