// smallFileText against what a name on a POSIX system can lead to: a file of just the size
// allowed, a file whose size the system does not know, a FIFO put under the name once it was
// looked at. The test's own stat() stands in for the C library's, so that it can change the file
// between the program's look and its open.
#include "cli/small_file.h"
#include "tests/support/fresh_folder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace {

std::filesystem::path watchedName;
std::filesystem::path fifoToPut;

// While it lives, the first look at `name` through stat() puts `fifo` under the name as soon as
// the look is over.
class FifoAfterTheLook {
public:
    FifoAfterTheLook(std::filesystem::path name, std::filesystem::path fifo) {
        watchedName = std::move(name);
        fifoToPut = std::move(fifo);
    }
    ~FifoAfterTheLook() { watchedName.clear(); }
    FifoAfterTheLook(const FifoAfterTheLook&) = delete;
    FifoAfterTheLook& operator=(const FifoAfterTheLook&) = delete;
};

}  // namespace

// The test's stat(), ahead of the C library's for the program's code and the C++ library's alike.
extern "C" int stat(const char* __restrict path, struct stat* __restrict status) noexcept {
    using Stat = int (*)(const char*, struct stat*);
    static const Stat systems = reinterpret_cast<Stat>(::dlsym(RTLD_NEXT, "stat"));
    const int result = systems(path, status);
    if (!watchedName.empty() && watchedName == std::filesystem::path(path)) {
        watchedName.clear();
        const std::filesystem::path next = fifoToPut.string() + ".next";
        std::filesystem::create_hard_link(fifoToPut, next);
        std::filesystem::rename(next, std::filesystem::path(path));
    }
    return result;
}

namespace trovex::cli {
namespace {

namespace fs = std::filesystem;

std::string refusalOf(const std::variant<std::string, FileRefusal>& text) {
    const FileRefusal* refusal = std::get_if<FileRefusal>(&text);
    return refusal ? refusal->why : "read: " + std::get<std::string>(text);
}

TEST(SmallFile, IsReadUpToItsLimitAndNoFurther) {
    const test::FreshFolder folder{"trovex-small-file-test"};
    const fs::path exact = folder.path() / "exact";
    std::ofstream(exact) << std::string(16, 'x');
    const fs::path over = folder.path() / "over";
    std::ofstream(over) << std::string(17, 'x');
    const struct {
        fs::path path;
        std::string outcome;
    } cases[] = {
        {exact, "read: " + std::string(16, 'x')},
        {over, "is larger than 16 bytes"},
        // The system says 0 bytes, and the reading finds more.
        {"/proc/self/status", "is larger than 16 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(refusalOf(smallFileText(c.path, 16)), c.outcome);
    }
}

// Another program may put a FIFO under the name between a look at it and its opening: it is
// refused as no regular file, and never waited on.
TEST(SmallFile, FifoPutUnderTheNameOnceItWasLookedAtIsRefusedWithoutWaiting) {
    const test::FreshFolder folder{"trovex-small-file-test"};
    const fs::path name = folder.path() / "site.json";
    std::ofstream(name) << "saved";
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const FifoAfterTheLook swap(name, fifo);
    // An open that waits for a writer is given one, however late, so that the test ends; the
    // program does nothing that could take half as long.
    std::mutex mutex;
    std::condition_variable over;
    bool read = false;
    bool waited = false;
    const std::jthread writer([&] {
        std::unique_lock lock(mutex);
        if (over.wait_for(lock, std::chrono::seconds(30), [&] { return read; })) return;
        waited = true;
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    });

    const std::string outcome = refusalOf(smallFileText(name, 16));
    {
        const std::lock_guard lock(mutex);
        read = true;
    }
    over.notify_one();

    EXPECT_EQ(outcome, "is not a regular file");
    EXPECT_TRUE(fs::is_fifo(name)) << "the name was looked at";
    const std::lock_guard lock(mutex);
    EXPECT_FALSE(waited) << "the open waited for a writer";
}

}  // namespace
}  // namespace trovex::cli
