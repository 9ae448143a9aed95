/*
 * Plays the form's input box and file dialog from a script: a call first appends its box to the
 * operator's shared list, then takes the next queued answer. An empty optional, queued or from an
 * exhausted queue, means Cancel.
 */
#include "tests/support/recording_dialogs.h"

#include "tests/support/scripted_answer.h"

namespace trovex {

std::optional<std::string> RecordingDialogs::inputBox(std::string_view caption, std::string_view prompt,
                                                      std::string_view defaultText) {
    op_.boxes.push_back(
        {RecordingOperator::BoxKind::Input, std::string(prompt), std::string(defaultText), std::string(caption)});
    return test::takeAnswer(inputAnswers, std::optional<std::string>{});
}

std::optional<std::string> RecordingDialogs::openFile(const OpenFileRequest& request) {
    op_.boxes.push_back({RecordingOperator::BoxKind::OpenFile, request.title, request.filter, {}});
    openFileRequests.push_back(request);
    return test::takeAnswer(openFileAnswers, std::optional<std::string>{});
}

}  // namespace trovex
