#include "cli/interrupt.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace trovex::cli {
namespace {

// The system hands a Ctrl+C to the handler on a thread of its own. (The second one, which the
// handler passes on to end the program, would end this test too.)
TEST(Interrupt, CtrlCRequestsTheStop) {
    StopRequest stop;
    stopOnInterrupt(stop);
    EXPECT_FALSE(stop.requested());

    // Ctrl+C comes through a console; a test run without one gets its own for the while.
    bool ownConsole = false;
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        FreeConsole();
        ownConsole = AllocConsole();
        ASSERT_TRUE(ownConsole) << GetLastError();
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop.requested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(stop.requested());
    if (ownConsole) FreeConsole();
}

}  // namespace
}  // namespace trovex::cli
