/*
 * Checks that "\r\r\n", "\r\n" and a lone "\r" or "\n" each become one newline, and that quotes
 * pass through unchanged.
 */
#include "core/shell/box_text.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(BoxText, EveryLineEndIsOneBreak) {
    EXPECT_EQ(boxText("Title\r\r\nType\r\n\r\nDoor\nEnd\rQuestion"), "Title\nType\n\nDoor\nEnd\nQuestion");
    EXPECT_EQ(boxText("File \"a.rom\" does not contain firmware!"), "File \"a.rom\" does not contain firmware!");
    EXPECT_EQ(boxText("a\r"), "a\n");
}

}  // namespace
}  // namespace trovex
