/*
 * Checks that the folder reported for the running program holds this test's own executable.
 */
#include "core/shell/executable_folder.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(ExecutableFolder, HoldsThisTest) {
    const std::filesystem::path folder = executableFolder();
    // With an empty folder the next check would look in the working directory.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / TEST_EXECUTABLE_NAME));
}

}  // namespace
}  // namespace trovex
