/*
 * Checks which bytes are turned into visible escapes and which pass unchanged. terminalText keeps
 * line ends, for text of several lines, while terminalLine escapes those too. Both keep tabs and
 * valid UTF-8 text.
 */
#include "core/shell/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

TEST(TerminalText, ControlBytesAndBrokenUtf8AreShownEscapedAndTextAsItIs) {
    const struct {
        const char* name;
        // A std::string, because one case holds a NUL in the middle: its length of 5 is given so
        // that the text is not cut there.
        std::string text;
        // Each escaped byte is shown on its own. C2 9B, the UTF-8 form of the control U+009B,
        // gives two escapes, while C2 A0, just past that range of controls, stays as it is.
        std::string shown;
    } cases[] = {
        {"title and clear", "Door\x1b]0;owned\x07\x1b[2J", "Door\\x1B]0;owned\\x07\\x1B[2J"},
        {"DEL and NUL",
         std::string("a\x7f"
                     "b\0c",
                     5),
         "a\\x7Fb\\x00c"},
        {"C1 CSI",
         "x\xc2\x9b"
         "2J",
         "x\\xC2\\x9B2J"},
        {"C1 limits", "\xc2\x80\xc2\x9f\xc2\xa0", "\\xC2\\x80\\xC2\\x9F\xc2\xa0"},
        {"lone CSI byte",
         "x\x9b"
         "2J",
         "x\\x9B2J"},
        {"lone CR overwrites", "paid\rdue", "paid\\x0Ddue"},
        {"line ends stay", "Title\r\r\nType\r\nDoor\n", "Title\r\r\nType\r\nDoor\n"},
        {"tab stays", "S/N\t1234", "S/N\t1234"},
        {"Russian stays", "Дверь №2 — вход", "Дверь №2 — вход"},
        {"four bytes stay", "\xf0\x9f\x94\x91", "\xf0\x9f\x94\x91"},
        {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"overlong three bytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"cut short at the end", "ok \xd0", "ok \\xD0"},
        {"cut short before ASCII",
         "\xe2\x80"
         "A",
         "\\xE2\\x80A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminalText(c.text), c.shown);
    }
}

// Within a line, a line end would start a line of its own, which could pass for one of the
// program's: it is shown as the other control characters are.
TEST(TerminalText, LineEndsWithinALineAreShownEscaped) {
    const struct {
        std::string text;
        // A CR is escaped here even before an LF, where terminalText would keep it.
        std::string shown;
    } cases[] = {
        {"Main\r\nScan completed.", "Main\\x0D\\x0AScan completed."},
        {"a\nb\r\r\nc\rd", "a\\x0Ab\\x0D\\x0D\\x0Ac\\x0Dd"},
        {"\x1b[2J\tВход", "\\x1B[2J\tВход"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(terminalLine(c.text), c.shown);
    }
}

}  // namespace
}  // namespace trovex
