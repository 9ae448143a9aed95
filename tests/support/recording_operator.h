#pragma once

#include "core/catalogue/catalogue.h"
#include "core/operator.h"
#include "core/shell/log_lines.h"
#include "core/shell/progress_lines.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace trovex {

// An Operator for tests: records what the operations show and answers questions from a script.
class RecordingOperator : public Operator {
public:
    RecordingOperator() = default;
    // `log` refers into the recorder's own view.
    RecordingOperator(const RecordingOperator&) = delete;
    RecordingOperator& operator=(const RecordingOperator&) = delete;

    // Input and OpenFile are the form's boxes, which RecordingDialogs records here too: one list
    // holds every box in the order the person meets them.
    enum class BoxKind { Error, Confirm, Input, OpenFile };

    struct Box {
        BoxKind kind;
        std::string text;     // error/confirm text, input prompt, open-file title
        std::string detail;   // error detail, input default text, open-file filter
        std::string caption;  // input caption
    };

private:
    LogLines view_;

public:
    // --- What the tests read and script ---
    std::vector<std::string>& log = view_.all();  // the log view's lines
    // Every line as it was added or put in place of the last one, in order, with the begin/end
    // update depth at that moment.
    struct ShownLine {
        std::string text;
        int updateDepth;
    };
    std::vector<ShownLine> shown;
    std::vector<std::string> logFile;  // texts given to addLogFileLine while logSwitch is on
    bool logSwitch = true;             // the check mark of "Write Log Info"
    std::vector<Box> boxes;

    // Answers, taken front first. An empty queue answers No.
    std::deque<bool> confirmAnswers;

    int processMessagesCount = 0;
    std::function<void()> onProcessMessages;  // runs inside processMessages, e.g. a click
    std::function<void()> onConfirm;          // runs while a question is shown, before its answer

    int focusLogCount = 0;
    int updateDepth = 0;  // begin/end update nesting

    Language language() const { return language_; }
    void switchLanguage(Language language) { language_ = language; }

    // --- Operator ---
    std::string text(TextId id) const override;

    void focusLog() override;
    void clearLog() override;
    void addLine(std::string_view line) override;
    int lineCount() const override;
    std::string lastLine() const override;
    void replaceLastLine(std::string_view line) override;
    void deleteLastLine() override;
    void beginUpdate() override;
    void endUpdate() override;
    void showProgress(const Progress& progress) override;

    void addLogFileLine(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;

    void processMessages() override;

private:
    Language language_ = Language::English;
};

}  // namespace trovex
