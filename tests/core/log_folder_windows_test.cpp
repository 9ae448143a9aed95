/*
 * Checks the Windows fallback for the log folder: once the executable's folder is refused,
 * LOCALAPPDATA decides, read here through a fake environment.
 */
#include "core/shell/log_folder.h"
#include "tests/support/fresh_folder.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

namespace fs = std::filesystem;

const FolderWritable readOnly = [](const fs::path&) { return false; };

EnvironmentReader environment(const std::string& localAppData) {
    // The string is copied into the reader, so the reader may outlive the argument it was made
    // from.
    return [=](const std::string_view name) { return name == "LOCALAPPDATA" ? localAppData : ""; };
}

TEST(LogFolder, AReadOnlyExecutableFolderSendsTheLogToTheLocalApplicationData) {
    test::FreshFolder localAppData{"trovex-log-folder"};
    const fs::path folder =
        chooseLogFolder("C:/Program Files/Trovex", userLogFolder(environment(localAppData.path().string())), readOnly);
    EXPECT_EQ(folder, localAppData.path() / "Trovex");
    // Nothing in the test creates this folder, so the choice must have done so.
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST(LogFolder, NoneWithoutAWritableExecutableFolderOrLocalApplicationData) {
    // A relative value counts as none.
    for (const std::string localAppData : {"", "relative"}) {
        EXPECT_EQ(chooseLogFolder("C:/Program Files/Trovex", userLogFolder(environment(localAppData)), readOnly),
                  fs::path{})
            << localAppData;
    }
}

}  // namespace
}  // namespace trovex
