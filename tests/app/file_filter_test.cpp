/*
 * Checks how nameFilters turns bar-separated pairs of caption and patterns into one filter string
 * per pair, with spaces in place of the semicolons between patterns.
 */
#include "app/shell/file_filter.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(FileFilter, PairsBecomeNameFilters) {
    EXPECT_EQ(nameFilters("File with firmware (*.rom)|*.ROM;*.BIN|All files (*.*)|*.*"),
              (std::vector<std::string>{"File with firmware (*.rom) (*.ROM *.BIN)", "All files (*.*) (*.*)"}));
    EXPECT_EQ(nameFilters("Text|*.txt"), (std::vector<std::string>{"Text (*.txt)"}));
    // A last caption with no patterns after it gives no filter.
    EXPECT_EQ(nameFilters("Text|*.txt|Orphan"), (std::vector<std::string>{"Text (*.txt)"}));
    EXPECT_TRUE(nameFilters("").empty());
}

}  // namespace
}  // namespace trovex
