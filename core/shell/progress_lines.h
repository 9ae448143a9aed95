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
// shows it as text: "Progress - N%" in place of the last line when that holds the word
// "Progress" in the view's language, else on a line of its own. The transfer's end puts
// "Progress - 100%" in place of the last line, whatever that is.
ProgressStep nextProgressStep(const Operator& view, const Progress& progress);

// Shows `progress` in `view`; a block's step inside an update bracket, so that the view paints
// the change once.
void showProgressLine(Operator& view, const Progress& progress);

}  // namespace trovex
