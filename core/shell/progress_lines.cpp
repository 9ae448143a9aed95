/*
 * Turns a transfer's progress into a log line: nextProgressStep decides text and place,
 * showProgressLine applies them to a view.
 */
#include "core/shell/progress_lines.h"

namespace trovex {

int progressPercent(const Progress& progress) {
    // With done and total both 0 this returns 100 before the division.
    if (progress.done >= progress.total) return 100;
    // Multiplying first keeps the fraction: 1 of 3 gives 33, and 199 of 200 is cut to 99.
    return static_cast<int>(progress.done * 100 / progress.total);
}

ProgressStep nextProgressStep(const Operator& view, const Progress& progress) {
    if (progress.complete) return {view.text(TextId::progressComplete), true};
    const std::string word = view.text(TextId::progressWord);
    // The prefix text must contain this word, or each step would add a new line.
    const bool progressIsLast = view.lineCount() > 0 && view.lastLine().find(word) != std::string::npos;
    return {view.text(TextId::progressPrefix) + std::to_string(progressPercent(progress)) + "%", progressIsLast};
}

void showProgressLine(Operator& view, const Progress& progress) {
    const ProgressStep step = nextProgressStep(view, progress);
    if (progress.complete) {
        view.replaceLastLine(step.line);
        return;
    }
    view.beginUpdate();
    if (step.replacesLast)
        view.replaceLastLine(step.line);
    else
        view.addLine(step.line);
    view.endUpdate();
}

}  // namespace trovex
