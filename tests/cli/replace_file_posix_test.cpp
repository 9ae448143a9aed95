// replaceFile against what files on a POSIX system can be: a name already taken, a rename the
// system refuses, a close that reports a lost write, permissions, symbolic links. Linked with
// -Wl,--wrap=close, so that a test can make a close fail as a network file system may.
#include "cli/replace_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// While set, closing a file whose name ends in ".tmp" closes it and reports EIO.
std::atomic<bool> temporaryFilesFailToClose{false};

bool namesATemporaryFile(int fd) {
    char name[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    return length > 4 && std::string_view(name, static_cast<std::size_t>(length)).ends_with(".tmp");
}

}  // namespace

extern "C" int __real_close(int fd);

extern "C" int __wrap_close(int fd) {
    if (!temporaryFilesFailToClose || !namesATemporaryFile(fd)) return __real_close(fd);
    __real_close(fd);
    errno = EIO;
    return -1;
}

namespace trovex::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

mode_t permissionsOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

class ReplaceFile : public ::testing::Test {
protected:
    ~ReplaceFile() override { temporaryFilesFailToClose = false; }

    test::FreshFolder folder{"trovex-replace-file-test"};
    const fs::path saved = folder.path() / "site.json";
};

// What cannot be put in place leaves the old file as it was and no new file behind.
TEST_F(ReplaceFile, FailureLeavesTheOldFileAndNoTemporaryOne) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        int error;
    } cases[] = {
        {"a folder that is not empty",
         [](const fs::path& saved) {
             fs::create_directory(saved);
             writeText(saved / "inside", "kept");
         },
         EISDIR},
        {"a close that reports a lost write",
         [](const fs::path& saved) {
             writeText(saved, "old");
             temporaryFilesFailToClose = true;
         },
         EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(saved);
        c.prepare(saved);
        const std::vector<std::string> before = namesIn(folder.path());

        const std::optional<std::string> why = replaceFile(saved, "new");
        temporaryFilesFailToClose = false;

        EXPECT_EQ(why, std::string(std::strerror(c.error)));
        EXPECT_EQ(namesIn(folder.path()), before) << "no temporary file is left";
        if (fs::is_directory(saved))
            EXPECT_EQ(test::fileBytes(saved / "inside"), "kept");
        else
            EXPECT_EQ(test::fileBytes(saved), "old");
    }
}

// Another program's file under the name the new file would take is not ours to overwrite.
TEST_F(ReplaceFile, FileUnderTheTemporaryNameIsLeftAlone) {
    writeText(saved, "old");
    const fs::path taken = saved.string() + "." + std::to_string(::getpid()) + "-0.tmp";
    writeText(taken, "another program's");

    EXPECT_EQ(replaceFile(saved, "new"), std::nullopt);

    EXPECT_EQ(test::fileBytes(saved), "new");
    EXPECT_EQ(test::fileBytes(taken), "another program's");
    EXPECT_THAT(namesIn(folder.path()), ElementsAre("site.json", taken.filename().string()));
}

// The file keeps who may read it; a new one gets the usual permissions.
TEST_F(ReplaceFile, ReplacedFileKeepsItsPermissions) {
    writeText(saved, "old");
    fs::permissions(saved, fs::perms(0604));
    const fs::path fresh = folder.path() / "fresh.json";
    writeText(fresh, "");
    const mode_t usual = permissionsOf(fresh);
    fs::remove(fresh);

    ASSERT_EQ(replaceFile(saved, "new"), std::nullopt);
    ASSERT_EQ(replaceFile(fresh, "new"), std::nullopt);

    EXPECT_EQ(test::fileBytes(saved), "new");
    EXPECT_EQ(permissionsOf(saved), 0604u);
    EXPECT_EQ(permissionsOf(fresh), usual);
}

// A saved scan kept elsewhere and linked to stays where it is: the link stays a link.
TEST_F(ReplaceFile, SymbolicLinkStaysAndWhatItLeadsToTakesTheContent) {
    fs::create_directory(folder.path() / "kept");
    const fs::path real = folder.path() / "kept" / "real.json";
    const struct {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links;  // each link and what it holds
        bool realExists;
    } cases[] = {
        {"relative", {{saved, "kept/real.json"}}, true},
        {"absolute", {{saved, real}}, true},
        {"through another link", {{saved, "middle.json"}, {folder.path() / "middle.json", "kept/real.json"}}, true},
        {"to a file not made yet", {{saved, "kept/real.json"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(real);
        if (c.realExists) writeText(real, "old");
        for (const auto& [link, target] : c.links) {
            fs::remove(link);
            fs::create_symlink(target, link);
        }

        EXPECT_EQ(replaceFile(saved, "new"), std::nullopt);

        EXPECT_EQ(test::fileBytes(real), "new");
        for (const auto& [link, target] : c.links) {
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link), target);
        }
        EXPECT_THAT(namesIn(folder.path() / "kept"), ElementsAre("real.json"));
        for (const auto& [link, target] : c.links) fs::remove(link);
    }
}

}  // namespace
}  // namespace trovex::cli
