/*
 * Checks that a UTF-8 name with letters beyond ASCII makes a file whose name, read back from the
 * folder, converts to the same UTF-8.
 */
#include "core/utf8_path.h"
#include "tests/support/fresh_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trovex {
namespace {

TEST(Utf8Path, ANameBeyondAsciiMakesTheSameFileBothWays) {
    test::FreshFolder folder{"trovex-utf8-path"};
    const std::string name = "Прошивка 2.16 – Grüße.rom";
    const std::filesystem::path path = folder.path() / pathFromUtf8(name);
    std::ofstream(path) << "x";

    // With exactly one entry, the first one taken below is this file.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    const std::filesystem::path found = std::filesystem::directory_iterator(folder.path())->path();
    EXPECT_EQ(utf8FromPath(found.filename()), name);
    EXPECT_EQ(found, path);
}

}  // namespace
}  // namespace trovex
