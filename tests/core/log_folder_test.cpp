/*
 * Checks how the log folder is chosen, mostly with a fixed answer to whether a folder is writable,
 * so that the choice does not hang on the machine's own rights.
 */
#include "core/shell/log_folder.h"
#include "core/shell/executable_folder.h"
#include "tests/support/fresh_folder.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

namespace fs = std::filesystem;

const FolderWritable writable = [](const fs::path&) { return true; };
const FolderWritable readOnly = [](const fs::path&) { return false; };

TEST(LogFolder, StaysBesideAWritableExecutable) {
    test::FreshFolder user{"trovex-log-folder"};
    EXPECT_EQ(chooseLogFolder("/opt/tool", user.path() / "trovex", writable), "/opt/tool");
    // A writable executable folder wins without anything being created under the user folder.
    EXPECT_TRUE(fs::is_empty(user.path()));

    // This test's own folder is a build folder, which is writable.
    EXPECT_EQ(logFolder(), executableFolder());
}

TEST(LogFolder, NoneWithoutAWritableExecutableFolderOrAUserFolder) {
    // An empty path stands for having no user folder, and the result is then empty too.
    EXPECT_EQ(chooseLogFolder("/usr/bin", {}, readOnly), fs::path{});
}

TEST(LogFolder, TheSystemSaysAMissingFolderIsNotWritable) {
    test::FreshFolder parent{"trovex-log-folder"};
    EXPECT_TRUE(folderIsWritable(parent.path()));
    EXPECT_FALSE(folderIsWritable(parent.path() / "missing"));
}

}  // namespace
}  // namespace trovex
