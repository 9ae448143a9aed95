/*
 * Checks the log from the format of its timestamp to the bytes in the file. The timestamp is
 * tested with fixed times, the file with the real clock, so the file tests match a pattern or
 * compare with stamps taken around the call. Each file test works in a fresh folder of its own.
 * Where the file cannot be written, the line is lost without an exception and what is on the disk
 * stays unchanged.
 */
#include "core/shell/log_file.h"
#include "core/shell/log_file_system.h"
#include "core/utf8_path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/held_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace trovex {
namespace {

constexpr std::string_view format = "dd-mm-yyyy hh:nn:ss | ";

// Takes the year and month as people write them; std::tm counts years from 1900 and months from 0,
// so July 2012 is stored as 112 and 6.
std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// In the format "mm" is the month and "nn" the minute, so 16:05 on 3 July 2012 gives "03-07-2012
// 16:05".
TEST(LogTimestamp, EveryFieldZeroPaddedInItsPlace) {
    EXPECT_EQ(formatLogTimestamp(format, localTime(2012, 7, 3, 16, 5, 9)), "03-07-2012 16:05:09 | ");
    EXPECT_EQ(formatLogTimestamp(format, localTime(1999, 12, 31, 0, 0, 0)), "31-12-1999 00:00:00 | ");
    EXPECT_EQ(formatLogTimestamp(format, localTime(2024, 1, 1, 23, 59, 58)), "01-01-2024 23:59:58 | ");
}

std::string timestampNow() { return formatLogTimestamp(format, localTimeNow()); }

// The clock may pass to the next second during the call, so the stamp in the file may equal the
// one taken before or the one taken after.
TEST(LogFile, LineIsTimestampTextAndCrLfWithTheTimeOfWriting) {
    test::FreshFolder folder{"trovex-app-test"};
    const std::string before = timestampNow();
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "------ Start program ------");
    const std::string after = timestampNow();

    const std::string bytes = test::fileBytes(folder.path() / "TrovexUpdate.log");
    static const std::regex line(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| ------ Start program ------\r\n)");
    EXPECT_TRUE(std::regex_match(bytes, line)) << bytes;
    // The stamp has a fixed width, so the length of an earlier one cuts it out of the line.
    const std::string stamp = bytes.substr(0, before.size());
    EXPECT_TRUE(stamp == before || stamp == after) << stamp;
}

// An empty text still makes a line, with the timestamp and the line end alone.
TEST(LogFile, AppendsInCallOrderAndKeepsUtf8) {
    test::FreshFolder folder{"trovex-app-test"};
    const auto path = folder.path() / "TrovexUpdate.log";
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "first");
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "Поиск завершён.");
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "");

    static const std::regex lines(R"((\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| )first\r\n)"
                                  R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| Поиск завершён\.\r\n)"
                                  R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| \r\n)");
    EXPECT_TRUE(std::regex_match(test::fileBytes(path), lines)) << test::fileBytes(path);
}

TEST(LogFile, AnUnusableFolderLosesTheLineSilently) {
    test::FreshFolder folder{"trovex-app-test"};
    const auto notAFolder = folder.path() / "plain-file";
    std::ofstream(notAFolder) << "x";

    // Three ways to be unusable: a folder that does not exist, a plain file in its place, and an
    // empty path.
    for (const auto& unusable : {folder.path() / "missing", notAFolder, std::filesystem::path{}}) {
        EXPECT_NO_THROW(appendLogLine(unusable, "TrovexUpdate.log", format, "lost")) << unusable;
    }
    // The missing folder must not be created just to hold the log.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_EQ(test::fileBytes(notAFolder), "x");
}

// Another program holding the file, as its own log window might.
TEST(LogFile, AFileAnotherProgramHoldsLosesTheLine) {
    test::FreshFolder folder{"trovex-app-test"};
    const auto path = folder.path() / "TrovexUpdate.log";
    std::ofstream(path, std::ios::binary) << "held\r\n";
    {
        const test::HeldFile holder(utf8FromPath(path));
        // Stops here if the file could not be held, since the line would then be written and the
        // later checks would mislead.
        ASSERT_TRUE(holder.valid());
        appendLogLine(folder.path(), "TrovexUpdate.log", format, "lost");
    }
    // Read after the inner scope has ended, when the holder is gone and no longer stands in the
    // way of reading or of the next append.
    EXPECT_EQ(test::fileBytes(path), "held\r\n");
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "filed");
    EXPECT_TRUE(test::fileBytes(path).ends_with(" | filed\r\n"));
}

}  // namespace
}  // namespace trovex
