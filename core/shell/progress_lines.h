#pragma once

#include "core/operator.h"

#include <string>

namespace trovex {

// The whole per cent of the payload sent; a block at or past the end is 100.
int progressPercent(const Progress& progress);

// One step of the progress line in a log view: its text, and whether it takes the last line's place.
struct ProgressStep {
    std::string line;
    bool replacesLast = false;
};

// The update's progress as a log view shows it, the one rendering for every front end that
// shows it as text: "Progress - N%" on one line, which the next progress replaces while it is
// still the last line; after any other line the next one starts a new line. The transfer's end
// puts "Progress - 100%" in place of the last line, whatever that is.
class ProgressLines {
public:
    // The step for `progress` in `view`, which is taken to show it next.
    ProgressStep next(const Operator& view, const Progress& progress);

private:
    // Where the last step's line went, and what it said.
    int shownAt_ = -1;
    std::string shown_;
};

// Shows `progress` in `view` through `lines`; a block's step inside an update bracket, so that
// the view paints the change once.
void showProgressLine(Operator& view, ProgressLines& lines, const Progress& progress);

}  // namespace trovex
