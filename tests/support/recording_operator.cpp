#include "tests/support/recording_operator.h"

#include "core/shell/log_lines.h"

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

void RecordingOperator::clearLog() { log.clear(); }

void RecordingOperator::addLine(std::string_view line) {
    for (auto& piece : splitLogLines(line)) {
        shown.push_back({piece, updateDepth});
        log.push_back(std::move(piece));
    }
}

int RecordingOperator::lineCount() const { return static_cast<int>(log.size()); }

std::string RecordingOperator::lastLine() const { return log.empty() ? std::string{} : log.back(); }

void RecordingOperator::replaceLastLine(std::string_view line) {
    if (!log.empty()) {
        log.pop_back();
    }
    addLine(line);
}

void RecordingOperator::deleteLastLine() {
    if (!log.empty()) {
        log.pop_back();
    }
}

void RecordingOperator::beginUpdate() { ++updateDepth; }

void RecordingOperator::endUpdate() { --updateDepth; }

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
