#include "tests/support/recording_operator.h"

namespace trovex {
namespace {

template <typename Answer>
Answer takeAnswer(std::deque<Answer>& answers, Answer whenEmpty) {
    if (answers.empty()) {
        return whenEmpty;
    }
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

std::string RecordingOperator::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void RecordingOperator::focusLog() { ++focusLogCount; }

void RecordingOperator::clearLog() { view_.clear(); }

void RecordingOperator::addLine(std::string_view line) {
    for (const std::string& added : view_.add(line)) shown.push_back({added, updateDepth});
}

int RecordingOperator::lineCount() const { return view_.count(); }

std::string RecordingOperator::lastLine() const { return view_.last(); }

void RecordingOperator::replaceLastLine(std::string_view line) {
    view_.deleteLast();
    addLine(line);
}

void RecordingOperator::deleteLastLine() { view_.deleteLast(); }

void RecordingOperator::beginUpdate() { ++updateDepth; }

void RecordingOperator::endUpdate() { --updateDepth; }

void RecordingOperator::showProgress(const Progress& progress) { showProgressLine(*this, progressLines_, progress); }

void RecordingOperator::WriteLog(std::string_view text) {
    if (logSwitch) {
        logFile.emplace_back(text);
    }
}

void RecordingOperator::showError(std::string_view text, std::string_view detail) {
    boxes.push_back({BoxKind::Error, std::string(text), std::string(detail), {}});
}

bool RecordingOperator::confirm(std::string_view text) {
    boxes.push_back({BoxKind::Confirm, std::string(text), {}, {}});
    if (onConfirm) {
        onConfirm();
    }
    return takeAnswer(confirmAnswers, false);
}

std::optional<std::string> RecordingOperator::inputBox(std::string_view caption, std::string_view prompt,
                                                       std::string_view defaultText) {
    boxes.push_back({BoxKind::Input, std::string(prompt), std::string(defaultText), std::string(caption)});
    return takeAnswer(inputAnswers, std::optional<std::string>{});
}

std::optional<std::string> RecordingOperator::openFile(const OpenFileRequest& request) {
    boxes.push_back({BoxKind::OpenFile, request.title, request.filter, {}});
    openFileRequests.push_back(request);
    return takeAnswer(openFileAnswers, std::optional<std::string>{});
}

void RecordingOperator::processMessages() {
    ++processMessagesCount;
    if (onProcessMessages) {
        onProcessMessages();
    }
}

}  // namespace trovex
