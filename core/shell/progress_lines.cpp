#include "core/shell/progress_lines.h"

#include <algorithm>

namespace trovex {

int progressPercent(const Progress& progress) {
    if (progress.done >= progress.total) return 100;
    return static_cast<int>(progress.done * 100 / progress.total);
}

ProgressStep ProgressLines::next(const Operator& view, const Progress& progress) {
    ProgressStep step;
    const int count = view.lineCount();
    if (progress.complete) {
        step = {view.text(TextId::progressComplete), true};
    } else {
        const bool stillLast = shownAt_ == count - 1 && count > 0 && view.lastLine() == shown_;
        step = {view.text(TextId::progressPrefix) + std::to_string(progressPercent(progress)) + "%", stillLast};
    }
    shownAt_ = step.replacesLast ? std::max(count - 1, 0) : count;
    shown_ = step.line;
    return step;
}

void showProgressLine(Operator& view, ProgressLines& lines, const Progress& progress) {
    const ProgressStep step = lines.next(view, progress);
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
