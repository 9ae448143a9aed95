#include "core/shell/progress_lines.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// The progress line moves in place only over a line holding the word "Progress" in the view's
// language now: after a switch of language the next one starts a line of its own.
TEST(ProgressLines, ReplaceOnlyALineHoldingTheProgressWordOfTheViewsLanguage) {
    RecordingOperator view;
    view.addLine("Upload");
    showProgressLine(view, {100, 1000});
    showProgressLine(view, {200, 1000});
    view.switchLanguage(Language::Russian);
    showProgressLine(view, {300, 1000});
    showProgressLine(view, {400, 1000});
    EXPECT_EQ(view.log, (std::vector<std::string>{"Upload", "Progress - 20%", "Выполнено - 40%"}));
}

}  // namespace
}  // namespace trovex
