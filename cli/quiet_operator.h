#pragma once

#include "core/operator.h"
#include "core/shell/log_lines.h"
#include "core/shell/progress_lines.h"

#include <string>

namespace trovex::cli {

// An operator that shows nothing: for an operation whose lines are not the command's (the
// discovery that picks the port). Its log view is kept, unseen. Texts come from `voice`, in its
// language; a question is answered No.
class QuietOperator : public Operator {
public:
    explicit QuietOperator(const Operator& voice) : voice_(voice) {}

    std::string text(TextId id) const override { return voice_.text(id); }

    void focusLog() override {}
    void clearLog() override { lines_.clear(); }
    void addLine(std::string_view line) override { lines_.add(line); }
    int lineCount() const override { return lines_.count(); }
    std::string lastLine() const override { return lines_.last(); }
    void replaceLastLine(std::string_view line) override { lines_.replaceLast(line); }
    void deleteLastLine() override { lines_.deleteLast(); }
    void beginUpdate() override {}
    void endUpdate() override {}
    void showProgress(const Progress& progress) override { showProgressLine(*this, progress); }

    void addLogFileLine(std::string_view) override {}

    void showError(std::string_view, std::string_view) override {}
    bool confirm(std::string_view) override { return false; }

    void processMessages() override {}

private:
    const Operator& voice_;
    LogLines lines_;
};

}  // namespace trovex::cli
