// Whether trovex.exe redraws with escape sequences or prints plain lines, on the consoles and the
// other outputs a program meets. Run on a terminal (on_terminal.sh), where Wine gives it a console.
#include "cli/virtual_terminal_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace trovex::cli {
namespace {

// A handle closed when the test is done with it.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

Handle consoleOutput(DWORD access) {
    return Handle(
        CreateFileW(L"CONOUT$", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

DWORD modeOf(HANDLE console) {
    DWORD mode = 0;
    EXPECT_TRUE(GetConsoleMode(console, &mode)) << GetLastError();
    return mode;
}

// The classic console: no escape sequences until the program asks for them.
class ClassicConsole : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(console_.get(), INVALID_HANDLE_VALUE) << "no console: run on a terminal";
        ASSERT_TRUE(GetConsoleMode(console_.get(), &modeBefore_)) << GetLastError();
        classic_ = modeBefore_ & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING};
        ASSERT_TRUE(SetConsoleMode(console_.get(), classic_)) << GetLastError();
    }
    void TearDown() override { SetConsoleMode(console_.get(), modeBefore_); }

    Handle console_ = consoleOutput(GENERIC_READ | GENERIC_WRITE);
    DWORD modeBefore_ = 0;
    DWORD classic_ = 0;
};

TEST_F(ClassicConsole, DrawsSequencesWhileTheProgramRunsAndGetsItsModeBack) {
    {
        const VirtualTerminalOutput output(console_.get());

        EXPECT_TRUE(output.drawsSequences());
        EXPECT_EQ(modeOf(console_.get()), classic_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    EXPECT_EQ(modeOf(console_.get()), classic_);
}

// Standard output and standard error on one console: the second finds the sequences on already,
// and the console's mode comes back once both are done.
TEST_F(ClassicConsole, TwoStreamsOnOneConsoleLeaveItAsTheyFoundIt) {
    {
        const VirtualTerminalOutput out(console_.get());
        const VirtualTerminalOutput err(console_.get());

        EXPECT_TRUE(out.drawsSequences());
        EXPECT_TRUE(err.drawsSequences());
    }
    EXPECT_EQ(modeOf(console_.get()), classic_);
}

// Wine lets a console output opened for reading only be read but not set, as a console before
// Windows 10 refuses the flag: plain lines then, and the console is left alone.
TEST_F(ClassicConsole, ThatRefusesTheSequencesGetsPlainLines) {
    const Handle readOnly = consoleOutput(GENERIC_READ);
    ASSERT_NE(readOnly.get(), INVALID_HANDLE_VALUE) << GetLastError();
    if (SetConsoleMode(readOnly.get(), classic_)) GTEST_SKIP() << "this console takes a mode on a read-only handle";

    const VirtualTerminalOutput output(readOnly.get());

    EXPECT_FALSE(output.drawsSequences());
    EXPECT_EQ(modeOf(console_.get()), classic_);
}

// A pipe, a file or NUL: no console, so plain lines, as off a terminal.
TEST(VirtualTerminalOutput, NoConsoleGetsPlainLines) {
    HANDLE readEnd = INVALID_HANDLE_VALUE;
    HANDLE writeEnd = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0)) << GetLastError();
    const Handle pipeRead(readEnd);
    const Handle pipe(writeEnd);
    const Handle nul(
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(nul.get(), INVALID_HANDLE_VALUE) << GetLastError();

    for (const HANDLE output : {pipe.get(), nul.get()}) {
        SCOPED_TRACE(output == pipe.get() ? "a pipe" : "NUL");
        EXPECT_FALSE(VirtualTerminalOutput(output).drawsSequences());
    }
}

}  // namespace
}  // namespace trovex::cli
