#pragma once

#include "app/form/form_dialogs.h"
#include "tests/support/recording_operator.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

// The window's input box and file dialog for tests of its handlers: answers from a script, and
// records each box in the operator's list of boxes, where it falls among the operation's own.
class RecordingDialogs : public FormDialogs {
public:
    explicit RecordingDialogs(RecordingOperator& op) : op_(op) {}

    std::vector<OpenFileRequest> openFileRequests;

    // Answers, taken front first. An empty queue answers Cancel.
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<std::optional<std::string>> openFileAnswers;

    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

private:
    RecordingOperator& op_;
};

}  // namespace trovex
