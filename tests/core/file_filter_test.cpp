/*
 * Checks how a filter string of names and patterns split by "|" becomes one name filter per pair.
 */
#include "core/shell/file_filter.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(FileFilter, PairsBecomeNameFiltersThatIgnoreCase) {
    EXPECT_EQ(
        nameFilters("File with firmware (*.rom)|*.ROM;*.BIN|All files (*.*)|*.*"),
        (std::vector<std::string>{"File with firmware (*.rom) (*.ROM *.rom *.BIN *.bin)", "All files (*.*) (*)"}));
    EXPECT_EQ(nameFilters("Text|*.txt"), (std::vector<std::string>{"Text (*.txt *.TXT)"}));
    // Each pattern adds its lower and upper case forms, without repeats; a name with no pattern
    // after it is dropped.
    EXPECT_EQ(nameFilters("Text|*.Txt;*.txt|Orphan"), (std::vector<std::string>{"Text (*.Txt *.txt *.TXT)"}));
    EXPECT_EQ(nameFilters("Any|*"), (std::vector<std::string>{"Any (*)"}));
    EXPECT_TRUE(nameFilters("").empty());
}

}  // namespace
}  // namespace trovex
