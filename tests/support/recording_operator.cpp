/*
 * Plays the operator's side of an operation from memory. Log calls go through one line view, added
 * lines are also kept with their update depth, and boxes are recorded before a scripted answer is
 * taken.
 */
#include "tests/support/recording_operator.h"

#include "tests/support/scripted_answer.h"

namespace trovex {

std::string RecordingOperator::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void RecordingOperator::focusLog() { ++focusLogCount; }

void RecordingOperator::clearLog() { view_.clear(); }

void RecordingOperator::addLine(std::string_view line) {
    // One call may add several lines; each gets its own entry, all at the current depth.
    for (const std::string& added : view_.add(line)) shown.push_back({added, updateDepth});
}

int RecordingOperator::lineCount() const { return view_.count(); }

std::string RecordingOperator::lastLine() const { return view_.last(); }

void RecordingOperator::replaceLastLine(std::string_view line) {
    // Only the view loses the old line; `shown` keeps it and gains the replacement through
    // addLine.
    view_.deleteLast();
    addLine(line);
}

void RecordingOperator::deleteLastLine() { view_.deleteLast(); }

void RecordingOperator::beginUpdate() { ++updateDepth; }

void RecordingOperator::endUpdate() { --updateDepth; }

void RecordingOperator::showProgress(const Progress& progress) { showProgressLine(*this, progress); }

void RecordingOperator::addLogFileLine(std::string_view text) {
    if (logSwitch) {
        logFile.emplace_back(text);
    }
}

void RecordingOperator::showError(std::string_view text, std::string_view detail) {
    boxes.push_back({BoxKind::Error, std::string(text), std::string(detail), {}});
}

bool RecordingOperator::confirm(std::string_view text) {
    boxes.push_back({BoxKind::Confirm, std::string(text), {}, {}});
    // The callback runs before the queue is read, so it can still supply this question's answer.
    if (onConfirm) {
        onConfirm();
    }
    return test::takeAnswer(confirmAnswers, false);
}

void RecordingOperator::processMessages() {
    ++processMessagesCount;
    if (onProcessMessages) {
        onProcessMessages();
    }
}

}  // namespace trovex
