#include "cli/summary_table.h"

#include <gtest/gtest.h>

namespace trovex::cli {
namespace {

// Columns line up by characters, so a Russian result text does not push the times out.
TEST(SummaryTable, AlignsColumnsByCharacters) {
    const std::string table = summaryTable({
        {1234, "2.15", "2.16", "Прошивка успешно завершена", 11.04, true, 5, 5},
        {777, "1.4", "-", "Wrong answer", 1.96, false},
        {4321, "3.2", "-", "other type", std::nullopt, false, 254, 254},
    });

    EXPECT_EQ(table,
              "S/N   Old   New   Was at  Now at  Result                      Time\n"
              "1234  2.15  2.16  5       5       Прошивка успешно завершена  11.0 s\n"
              "777   1.4   -     -       -       Wrong answer                2.0 s\n"
              "4321  3.2   -     254     254     other type                  -\n");
}

}  // namespace
}  // namespace trovex::cli
