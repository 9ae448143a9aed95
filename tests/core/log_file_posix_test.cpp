/*
 * Checks that a log line is dropped, and the file left as it was, while another descriptor holds
 * an exclusive flock on it.
 */
#include "core/shell/log_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace trovex {
namespace {

constexpr std::string_view format = "dd-mm-yyyy hh:nn:ss | ";

TEST(LogFile, AFileAnotherWriterHoldsLosesTheLine) {
    test::FreshFolder folder{"trovex-app-test"};
    const auto path = folder.path() / "TrovexUpdate.log";
    std::ofstream(path, std::ios::binary) << "held\r\n";
    // A flock belongs to the open file, so this separate open conflicts with the writer's even
    // within one process.
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    appendLogLine(folder.path(), "TrovexUpdate.log", format, "lost");
    EXPECT_EQ(test::fileBytes(path), "held\r\n");
    ::close(holder);

    // Closing the descriptor released the lock, so the next line goes in.
    appendLogLine(folder.path(), "TrovexUpdate.log", format, "filed");
    EXPECT_TRUE(test::fileBytes(path).ends_with(" | filed\r\n"));
}

}  // namespace
}  // namespace trovex
