#include "cli/interrupt.h"

#include "cli/stop_announcement.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <string>

namespace trovex::cli {
namespace {

// Standard error, the file descriptor a signal handler writes to, read through a pipe while this lives.
class CapturedStandardError {
public:
    CapturedStandardError() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        readEnd_ = ends[0];
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
    }
    ~CapturedStandardError() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(readEnd_);
    }

    std::string text() const {
        std::string text;
        char chunk[512];
        for (ssize_t got; (got = ::read(readEnd_, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
        return text;
    }

private:
    int readEnd_ = -1;
    int saved_ = -1;
};

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

std::array<void (*)(int), 3> handlers() {
    std::array<void (*)(int), 3> handlers{};
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction now {};
        sigaction(kStopSignals[i], nullptr, &now);
        handlers[i] = now.sa_handler;
    }
    return handlers;
}

// The first of the three requests the stop and says so once; a hang-up or termination that comes
// again changes nothing, and from then on Ctrl+C finds the system's handler, which ends the
// program. Afterwards each signal is handled as before.
TEST(Interrupt, FirstStopSignalRequestsTheStopAndAnnouncesItOnce) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "Ctrl+C"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = handlers();
        {
            StopRequest stop;
            const StopOnInterrupt interrupts(stop);
            prepareStopAnnouncement("trovex: stopping the test");
            EXPECT_FALSE(stop.requested());
            const CapturedStandardError err;

            std::raise(c.signal);
            std::raise(SIGTERM);
            std::raise(SIGHUP);

            EXPECT_TRUE(stop.requested());
            EXPECT_EQ(interruptName(), c.name);
            EXPECT_EQ(err.text(), "trovex: stopping the test\n");
            EXPECT_EQ(handlers()[0], SIG_DFL);
        }
        EXPECT_EQ(handlers(), before);
    }
}

// The handler runs between any two statements of the command: a system call's error number that
// the command is about to read must survive it, even when the announcement cannot be written.
TEST(Interrupt, StopLeavesTheInterruptedErrnoAsItWas) {
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);
    prepareStopAnnouncement("trovex: stopping the test");
    const int savedErr = ::dup(STDERR_FILENO);
    ASSERT_GE(savedErr, 0);
    ::close(STDERR_FILENO);  // the announcement's write fails with EBADF

    errno = EAGAIN;
    std::raise(SIGTERM);
    const int after = errno;

    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
    EXPECT_TRUE(stop.requested());
    EXPECT_EQ(after, EAGAIN);
}

// While a watch lives, the first stop's line is left to it: made once, at once, without its line
// ends, and not written by the handler. Once the watch has gone the handler writes it again.
TEST(Interrupt, WatchTakesTheStopAnnouncementOverWhileItLives) {
    {
        StopRequest stop;
        const StopOnInterrupt interrupts(stop);
        prepareStopAnnouncement("\ntrovex: stopping the test");
        const CapturedStandardError err;
        std::promise<std::string> made;
        std::future<std::string> announced = made.get_future();
        {
            const StopAnnouncementWatch watch([&made](std::string_view line) { made.set_value(std::string(line)); });

            std::raise(SIGTERM);

            ASSERT_EQ(announced.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            EXPECT_EQ(announced.get(), "trovex: stopping the test");
        }
        EXPECT_TRUE(stop.requested());
        EXPECT_EQ(err.text(), "");
    }
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);
    const CapturedStandardError err;

    std::raise(SIGTERM);

    EXPECT_EQ(err.text(), "\ntrovex: stopping the test\n");
}

// A hang-up the program was started to ignore, as nohup starts it, is still ignored.
TEST(Interrupt, SignalIgnoredFromTheStartStaysIgnored) {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGHUP, &ignored, &before);
    {
        StopRequest stop;
        const StopOnInterrupt interrupts(stop);

        std::raise(SIGHUP);

        EXPECT_FALSE(stop.requested());
        EXPECT_EQ(handlers()[2], SIG_IGN);
    }
    sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace trovex::cli
