/*
 * Checks on Windows that appending to a log which another writer holds open drops the line and
 * leaves the file as it was, and that a later append works once the holder has let go.
 */
#include "core/shell/log_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

namespace trovex {
namespace {

constexpr std::string_view format = "dd-mm-yyyy hh:nn:ss | ";

TEST(LogFile, AFileAnotherWriterHoldsLosesTheLine) {
    test::FreshFolder folder{"trovex-app-test"};
    const auto path = folder.path() / "TrovexUpdate.log";
    std::ofstream(path, std::ios::binary) << "held\r\n";
    // Another program's log window, say, that writes the file itself.
    const HANDLE holder = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    // The holder shares the file for reading only, so a second open for writing fails while its
    // handle lives.
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "lost");
    EXPECT_EQ(test::fileBytes(path), "held\r\n");
    CloseHandle(holder);

    appendLogLine(folder.path(), "TrovexUpdate.log", format, "filed");
    EXPECT_TRUE(test::fileBytes(path).ends_with(" | filed\r\n"));
}

}  // namespace
}  // namespace trovex
