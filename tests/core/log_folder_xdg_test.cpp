/*
 * Checks where the log goes by the XDG rules when the executable's folder cannot be written, and
 * what the system counts as writable. The choice is tested with a fixed refusal and a fake
 * environment, so neither real rights nor real variables matter. The rights are tested on real
 * folders, in a forked child that gives up root and reports through its exit status.
 */
#include "core/shell/log_folder.h"
#include "tests/support/fresh_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace trovex {
namespace {

namespace fs = std::filesystem;

const FolderWritable readOnly = [](const fs::path&) { return false; };

EnvironmentReader environment(const std::string& xdgDataHome, const std::string& home) {
    return [=](const std::string_view name) {
        return name == "XDG_DATA_HOME" ? xdgDataHome : name == "HOME" ? home : "";
    };
}

TEST(LogFolder, AReadOnlyExecutableFolderSendsTheLogToTheUserDataFolder) {
    test::FreshFolder home{"trovex-log-folder"};
    const fs::path xdg = home.path() / "xdg";
    const fs::path fromHome = home.path() / ".local/share/trovex";
    struct Case {
        fs::path executableFolder;
        std::string xdgDataHome;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins, while an empty or relative one falls back to the folder
    // under HOME. The last case has no executable folder at all.
    const Case cases[] = {
        {"/usr/bin", xdg.string(), xdg / "trovex"},
        {"/usr/bin", "", fromHome},
        {"/usr/bin", "relative/share", fromHome},
        {"", "", fromHome},
    };
    for (const Case& c : cases) {
        const fs::path folder =
            chooseLogFolder(c.executableFolder, userLogFolder(environment(c.xdgDataHome, home.path())), readOnly);
        EXPECT_EQ(folder, c.expected) << c.executableFolder << " XDG_DATA_HOME=" << c.xdgDataHome;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

TEST(LogFolder, NoneWithoutAWritableExecutableFolderOrAHome) {
    EXPECT_EQ(chooseLogFolder("/usr/bin", userLogFolder(environment("", "")), readOnly), fs::path{});
    EXPECT_EQ(chooseLogFolder("/usr/bin", userLogFolder(environment("relative", "")), readOnly), fs::path{});
}

// The system's answer for a user who is not the folder's owner, as on /usr/bin. Tests run as
// root, who may write anywhere, so the check runs in a child that becomes nobody.
TEST(LogFolder, TheSystemDecidesWhatIsWritable) {
    test::FreshFolder parent{"trovex-log-folder"};
    // Others must be able to search the parent, or the child could reach neither folder in it.
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const fs::path open = parent.path() / "open";
    const fs::path closed = parent.path() / "closed";
    fs::create_directory(open);
    fs::create_directory(closed);
    // The mode given to chmod is not cut by the umask, as that of a newly created folder is.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    // Like /usr/bin: root's, which others may only read; a test that is not root closes it to itself.
    ASSERT_EQ(::chmod(closed.c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);

    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors and does not remove the folder the
    // parent still uses.
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group goes first, because a process that has given up root may no longer change it.
        if (::geteuid() == 0 && (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0))
            ::_exit(4);
        ::_exit((folderIsWritable(open) ? 0 : 1) | (folderIsWritable(closed) ? 2 : 0));
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The first two values are bits, so 3 means that both answers were wrong.
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the open folder was refused, 2: the closed one was allowed, 4: cannot become nobody";
    EXPECT_FALSE(folderIsWritable(parent.path() / "missing"));
}

}  // namespace
}  // namespace trovex
