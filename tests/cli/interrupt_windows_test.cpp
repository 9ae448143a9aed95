#include "cli/interrupt.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace trovex::cli {
namespace {

// The console events a program can send itself; a test run without a console gets its own for
// the while. The system hands each event to the handler on a thread of its own. (A second one,
// which the handler passes on to end the program, would end the test too.)
class ConsoleEvent : public ::testing::Test {
protected:
    ~ConsoleEvent() override {
        if (ownConsole_) FreeConsole();
    }

    bool generate(DWORD event) {
        if (GenerateConsoleCtrlEvent(event, 0)) return true;
        FreeConsole();
        ownConsole_ = AllocConsole();
        return ownConsole_ && GenerateConsoleCtrlEvent(event, 0);
    }

    static bool stopRequestedWithin5s(const StopRequest& stop) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop.requested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return stop.requested();
    }

private:
    bool ownConsole_ = false;
};

TEST_F(ConsoleEvent, CtrlCRequestsTheStop) {
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);
    EXPECT_FALSE(stop.requested());

    ASSERT_TRUE(generate(CTRL_C_EVENT)) << GetLastError();

    EXPECT_TRUE(stopRequestedWithin5s(stop));
    EXPECT_EQ(interruptName(), "Ctrl+C");
}

TEST_F(ConsoleEvent, CtrlBreakRequestsTheStop) {
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);

    // Wine generates Ctrl+C only: Ctrl+Break is refused with ERROR_INVALID_HANDLE.
    if (!generate(CTRL_BREAK_EVENT)) GTEST_SKIP() << "this system cannot generate Ctrl+Break: " << GetLastError();

    EXPECT_TRUE(stopRequestedWithin5s(stop));
    EXPECT_EQ(interruptName(), "Ctrl+Break");
}

}  // namespace
}  // namespace trovex::cli
