// The log view's edit shows the lines the operations keep, changed only at its end.
#include "tests/windows/win32_window_fixture.h"

#include <functional>
#include <string>

namespace trovex::test {
namespace {

using namespace trovex::win32;

// The steps share one window and run in order, each starting from the text the previous one left,
// so adding or moving a step changes what the later ones must expect.
TEST_F(Win32Window, LogViewEditShowsTheLinesAfterEveryChange) {
    struct Step {
        std::function<void(Operator&)> change;
        const char* shown;  // the edit's whole text afterwards
    };
    // An embedded line break splits a line in two: after "a\nb", replacing the last line swaps
    // only "b" and leaves "a".
    const Step steps[] = {
        {[](Operator& op) { op.clearLog(); }, ""},
        {[](Operator& op) { op.addLine("Главный вход"); }, "Главный вход"},
        {[](Operator& op) { op.addLine("a\nb"); }, "Главный вход\r\na\r\nb"},
        {[](Operator& op) { op.replaceLastLine("Прогресс - 50%"); }, "Главный вход\r\na\r\nПрогресс - 50%"},
        {[](Operator& op) { op.replaceLastLine("c\r\nd"); }, "Главный вход\r\na\r\nc\r\nd"},
        {[](Operator& op) { op.deleteLastLine(); }, "Главный вход\r\na\r\nc"},
        {[](Operator& op) { op.addLine(""); }, "Главный вход\r\na\r\nc\r\n"},
        {[](Operator& op) { op.replaceLastLine("e"); }, "Главный вход\r\na\r\nc\r\ne"},
        {[](Operator& op) {
             // The text is compared only after endUpdate, so what the edit shows in between is not
             // checked.
             op.beginUpdate();
             op.replaceLastLine("f");
             op.endUpdate();
         },
         "Главный вход\r\na\r\nc\r\nf"},
        {[](Operator& op) {
             // Of the four lines (the entrance, a, c, f) the last three go.
             for (int i = 0; i < 3; ++i) op.deleteLastLine();
         },
         "Главный вход"},
        {[](Operator& op) { op.deleteLastLine(); }, ""},
        {[](Operator& op) { op.replaceLastLine("g"); }, "g"},
    };
    for (const Step& step : steps) {
        step.change(fmMain);
        EXPECT_EQ(text(idMemo1), step.shown);
    }
}

TEST_F(Win32Window, DoubleClickOnTheLogViewClearsIt) {
    // Without lines to begin with, the zero count below would prove nothing.
    ASSERT_GT(fmMain.lineCount(), 0);
    // SendMessageW returns only once the message is handled, so the checks can follow directly.
    SendMessageW(control(idMemo1), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(fmMain.lineCount(), 0);
    EXPECT_EQ(text(idMemo1), "");
    // The first line after clearing must come without a leading line break.
    fmMain.addLine("next");
    EXPECT_EQ(text(idMemo1), "next");
}

}  // namespace
}  // namespace trovex::test
