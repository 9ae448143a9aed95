// `scan --save` and `--compare` against what files on a POSIX system can be: a full disk, a FIFO,
// a device that never ends.
#include "tests/cli/site_bus.h"
#include "tests/cli/trovex_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

namespace fs = std::filesystem;

// Mounts of the test's own, in a mount namespace no other process sees, which go with the test
// should it end early; why there can be none here, when there cannot.
std::optional<std::string> mountsOfItsOwn() {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts stay shared: ") + std::strerror(errno);
    return std::nullopt;
}

// A tmpfs of a few KiB on `folder`, in mounts of the test's own.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& folder) : folder_(folder), refusal_(mountsOfItsOwn()) {
        if (!refusal_ && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
            refusal_ = std::string("no tmpfs: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (!refusal_) ::umount(folder_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Why it could not be mounted here.
    const std::optional<std::string>& refusal() const { return refusal_; }

    // Takes up what room is left with `file`.
    void fill(const fs::path& file) const {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::vector<char> block(512, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const std::vector<char> byte(1, 'x');
        while (::write(fd, byte.data(), byte.size()) > 0) {
        }
        ::close(fd);
    }

private:
    fs::path folder_;
    std::optional<std::string> refusal_;
};

// `folder` read-only in mounts of the test's own, but for `file` in it, which stays writable: a
// folder in which no file can be made, as a technician meets in a folder root owns, in a way that
// holds for root too. `file` is bound from `writable`, a file outside the folder.
class FolderClosedToNewFiles {
public:
    FolderClosedToNewFiles(const fs::path& folder, const fs::path& file, const fs::path& writable)
        : folder_(folder), file_(file), refusal_(mountsOfItsOwn()) {
        if (refusal_) return;
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            refusal_ = std::string("no bind mount: ") + std::strerror(errno);
            return;
        }
        folderMounted_ = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            refusal_ = std::string("no read-only mount: ") + std::strerror(errno);
        else if (::mount(writable.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            refusal_ = std::string("no bind mount of a file: ") + std::strerror(errno);
        else
            fileMounted_ = true;
    }
    ~FolderClosedToNewFiles() {
        if (fileMounted_) ::umount(file_.c_str());
        if (folderMounted_) ::umount(folder_.c_str());
    }
    FolderClosedToNewFiles(const FolderClosedToNewFiles&) = delete;
    FolderClosedToNewFiles& operator=(const FolderClosedToNewFiles&) = delete;

    // Why it could not be made so here.
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    fs::path folder_;
    fs::path file_;
    std::optional<std::string> refusal_;
    bool folderMounted_ = false;
    bool fileMounted_ = false;
};

class SavedScanFiles : public SiteBus {
protected:
    SavedScanFiles() { add(siteController(1234, 5)); }

    TrovexRun scan(std::vector<std::string> more) {
        std::vector<std::string> arguments{"scan", "--port", "COM1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTrovex(serial, arguments);
    }

    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    struct Refusal {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Each scan is bad usage with its one line, and sends nothing.
    void expectRefusedBeforeAnythingIsSent(const std::vector<Refusal>& refusals) {
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(refusal.arguments.back());
            const TrovexRun run = scan(refusal.arguments);

            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, refusal.err);
            EXPECT_TRUE(serial.wire().empty());
        }
    }

    test::FreshFolder folder{"trovex-saved-scan-files-test"};
};

// A full disk must not cost the site its inventory: the scan saved before stays whole.
TEST_F(SavedScanFiles, SaveOnAFullDiskKeepsTheOldFileByteForByte) {
    const SmallFileSystem small(folder.path());
    if (small.refusal()) GTEST_SKIP() << "cannot mount a small file system here: " << *small.refusal();
    const fs::path saved = folder.path() / "site.json";
    ASSERT_EQ(scan({"--save", saved.string()}).status, 0);
    const std::string before = test::fileBytes(saved);
    ASSERT_THAT(before, ::testing::HasSubstr("1234"));
    add(siteController(1500, 7));
    small.fill(folder.path() / "filler");

    const TrovexRun run = scan({"--save", saved.string()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "trovex: --save: cannot write " + saved.string() + ": " + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(test::fileBytes(saved), before);
    EXPECT_THAT(namesIn(folder.path()), ::testing::ElementsAre("filler", "site.json")) << "no temporary file is left";
}

// The save replaces the file by a new one made beside it, beside the file a symbolic link leads
// to for a link: a folder that takes no new file is refused before anything is sent, even though
// the file itself could be written, and the old scan stays as it was.
TEST_F(SavedScanFiles, SaveIntoAFolderThatTakesNoNewFileIsRefusedBeforeAnythingIsSent) {
    const fs::path closed = folder.path() / "closed";
    const fs::path saved = closed / "site.json";
    const fs::path writable = folder.path() / "site.json";
    fs::create_directory(closed);
    std::ofstream(saved) << "";
    ASSERT_EQ(scan({"--save", writable.string()}).status, 0);
    const std::string before = test::fileBytes(writable);
    const std::size_t sent = serial.wire().size();
    const FolderClosedToNewFiles closure(closed, saved, writable);
    if (closure.refusal()) GTEST_SKIP() << "cannot close a folder to new files here: " << *closure.refusal();
    ASSERT_TRUE(std::ofstream(saved, std::ios::app).is_open()) << "the file itself can be written";
    const fs::path link = folder.path() / "link.json";
    fs::create_symlink(saved, link);

    for (const fs::path& target : {saved, link}) {
        SCOPED_TRACE(target.string());
        const TrovexRun run = scan({"--save", target.string()});

        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "trovex: --save: cannot create a new file beside " + target.string() + ": " +
                               std::strerror(EROFS) + "\n");
        EXPECT_EQ(serial.wire().size(), sent) << "nothing is sent";
        EXPECT_EQ(test::fileBytes(saved), before);
    }
}

// What is not a small regular file is refused before it is opened, so nothing waits on a FIFO
// or reads a device for ever, and no device is replaced by a saved scan.
TEST_F(SavedScanFiles, FifoOrLargeFileIsRefusedBeforeItIsOpenedAndNothingIsSent) {
    const std::string fifo = (folder.path() / "site.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string large = (folder.path() / "large.json").string();
    { std::ofstream create(large); }
    fs::resize_file(large, 4 * 1024 * 1024 + 1);

    expectRefusedBeforeAnythingIsSent({
        {{"--compare", fifo}, "trovex: --compare: " + fifo + " is not a regular file\n"},
        {{"--compare", large}, "trovex: --compare: " + large + " is larger than 4 MiB\n"},
        {{"--save", fifo}, "trovex: --save: " + fifo + " is not a regular file\n"},
    });
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// The devices are nodes of the test's own, so that the machine's stay whole should the refusal fail.
TEST_F(SavedScanFiles, DeviceIsRefusedBeforeItIsOpenedAndNothingIsSent) {
    const std::string zero = (folder.path() / "zero").string();
    const std::string null = (folder.path() / "null").string();
    // The system's /dev/zero and /dev/null, under names of the test's own.
    if (::mknod(zero.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) != 0 ||
        ::mknod(null.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make device nodes of the test's own here: " << std::strerror(errno);

    expectRefusedBeforeAnythingIsSent({
        {{"--compare", zero}, "trovex: --compare: " + zero + " is not a regular file\n"},
        {{"--save", null}, "trovex: --save: " + null + " is not a regular file\n"},
    });
    EXPECT_TRUE(fs::is_character_file(null));
}

}  // namespace
}  // namespace trovex::cli
