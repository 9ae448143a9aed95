#include "core/shell/image_folder.h"
#include "core/shell/executable_folder.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

namespace fs = std::filesystem;

// A build folder may be written to; an installed program's /usr/bin may not.
const FolderWritable onlyTheBuildFolder = [](const fs::path& folder) { return folder == "/home/ann/trovex/build/app"; };

TEST(ImageFolder, OpensWhereTheExecutableIsOnlyWhileThatFolderIsWritable) {
    struct Case {
        fs::path executableFolder;
        fs::path homeFolder;
        fs::path expected;
    };
    const Case cases[] = {
        {"/home/ann/trovex/build/app", "/home/ann", "/home/ann/trovex/build/app"},
        {"/usr/bin", "/home/ann", "/home/ann"},
        {"", "/home/ann", "/home/ann"},
        {"/usr/bin", "", "/usr/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseImageFolder(c.executableFolder, c.homeFolder, onlyTheBuildFolder), c.expected)
            << c.executableFolder << " HOME=" << c.homeFolder;
    }
}

TEST(ImageFolder, StaysBesideTheExecutableInABuildFolder) {
    // This test's own folder is a build folder, which is writable.
    EXPECT_EQ(imageFolder(), executableFolder());
}

}  // namespace
}  // namespace trovex
