/*
 * Drives a ConsoleOperator over string streams and compares the exact text it writes. A Console
 * holds those streams together with the operator under test, so a test calls the operator's
 * methods and then reads out and err. Whether output counts as a terminal is just a flag, which
 * lets one script run both ways: with lines redrawn in place, and with lines printed once they are
 * settled. The last log line stays open for redrawing, so an expected text ends in a newline where
 * finishLog or an error message has closed that line.
 */
#include "cli/console_operator.h"

#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::ElementsAre;

// The carriage return is needed because the ANSI sequence ESC [2K clears the whole line but leaves
// the cursor in its column.
constexpr const char* kErase = "\r\x1b[2K";

struct Console {
    explicit Console(bool terminal, std::string input = {}, bool inputIsTerminal = false,
                     std::optional<std::filesystem::path> logFile = std::nullopt)
        : in(std::move(input)), window({out, terminal, err, in, inputIsTerminal}, Language::English, logFile) {}

    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    // Declared after the streams because members are initialised in declaration order and the
    // constructor hands all three to the window.
    ConsoleOperator window;
};

// What an operation does to its log view: a status line the next clear removes, a progress
// line replaced in place, a text of two lines, a line deleted and a final line replaced.
void runLogScript(Operator& window) {
    window.addLine("Checking ...");
    window.clearLog();
    window.addLine("Type Ctrl is 0x31");
    window.addLine("Progress - 0%");
    window.replaceLastLine("Progress - 50%");
    // The leading line break makes this two log lines, an empty one and "Available". The delete
    // removes "Available" and the replace turns the empty line into "done", so the log ends with
    // three lines. In the output the empty line has already been ended, which leaves a blank line
    // above "done".
    window.addLine("\r\nAvailable");
    window.deleteLastLine();
    window.replaceLastLine("done");
}

TEST(ConsoleLog, OpenLastLineIsRedrawnOnATerminalAndHeldBackElsewhere) {
    struct Case {
        bool terminal;
        std::string printed;
    };
    const Case cases[] = {
        {true, std::string("Checking ...") + kErase + "Type Ctrl is 0x31\nProgress - 0%" + kErase +
                   "Progress - 50%\n\nAvailable" + kErase + "done\n"},
        // Off a terminal every line is printed once, when final; a line already final stays.
        {false, "Type Ctrl is 0x31\nProgress - 50%\n\ndone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "pipe");
        Console console(c.terminal);

        runLogScript(console.window);
        EXPECT_THAT(console.window.logLines(), ElementsAre("Type Ctrl is 0x31", "Progress - 50%", "done"));
        console.window.finishLog();

        EXPECT_EQ(console.out.str(), c.printed);
        EXPECT_EQ(console.err.str(), "");
    }
}

// An update's progress over 1000 bytes, two seconds a half, then the name request's 100 % and
// the result.
TEST(ConsoleLog, ProgressIsABarOnATerminalAndOneLinePerTenPercentElsewhere) {
    struct Case {
        bool terminal;
        std::string printed;
    };
    // Rates are bytes done over time since the start: 80 bytes in 2 s give 40 B/s, and the
    // remaining 920 need 23 s. At 550 bytes, 450 left at 275 B/s take 1.6 s, shown as 0:02. The
    // bar has 20 cells and drops fractions: 8% is 1.6 cells, drawn as one. Off a terminal, 8% and
    // 55% print nothing because they reach no new ten percent.
    const Case cases[] = {
        {true, std::string("Progress - 0% [....................]") + kErase +
                   "Progress - 8% [#...................] 40 B/s, 0:23 left" + kErase +
                   "Progress - 50% [##########..........] 250 B/s, 0:02 left" + kErase +
                   "Progress - 55% [###########.........] 275 B/s, 0:02 left" + kErase +
                   "Progress - 100% [####################] 250 B/s\nFirmware program successfully completed\n"},
        {false, "Progress - 0%\nProgress - 50%\nProgress - 100%\nFirmware program successfully completed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "pipe");
        Console console(c.terminal);
        ProgressBar::Clock::time_point now{};
        // The clock captures now by reference, so advancing the local variable moves the bar's
        // time without any waiting.
        console.window.drawProgressWith(ProgressBar([&now] { return now; }));

        console.window.showProgress({0, 1000});
        now += std::chrono::seconds(2);
        for (const std::uint64_t done : {80, 500, 550}) console.window.showProgress({done, 1000});
        now += std::chrono::seconds(2);
        console.window.showProgress({1000, 1000, true});
        console.window.addLine("Firmware program successfully completed");
        console.window.finishLog();

        EXPECT_EQ(console.out.str(), c.printed);
    }
}

// The bar comes from the values alone: a line that reads like progress is a line, and the
// progress in another language draws the same bar.
TEST(ConsoleLog, BarIsDrawnFromProgressValuesNotFromTheLinesText) {
    Console console(true);
    ProgressBar::Clock::time_point now{};
    console.window.drawProgressWith(ProgressBar([&now] { return now; }));

    console.window.addLine("Progress - 50%");
    EXPECT_EQ(console.out.str(), "Progress - 50%");

    std::ostringstream out;
    std::istringstream in;
    ConsoleOperator russian({out, true, out, in, false}, Language::Russian, std::nullopt);
    russian.drawProgressWith(ProgressBar([&now] { return now; }));
    // As the first report, with no time elapsed, this shows neither a rate nor a time left.
    russian.showProgress({500, 1000});
    russian.finishLog();
    EXPECT_EQ(out.str(), "Выполнено - 50% [##########..........]\n");
}

TEST(ConsoleOperator, ErrorBoxGoesToStandardErrorWithTheReasonAfterTheOpenLine) {
    for (const bool terminal : {true, false}) {
        Console console(terminal);
        // Leaves a line open. The first showError must end it, which gives the one newline in out;
        // the second finds nothing open and adds none.
        console.window.addLine("Checking ...");

        console.window.showError("Not possible to open a port \"ttyUSB0\"!", "No such port");
        console.window.showError("The device is in bootloader mode!");

        EXPECT_EQ(console.out.str(), "Checking ...\n");
        EXPECT_EQ(console.err.str(),
                  "Not possible to open a port \"ttyUSB0\"! (No such port)\nThe device is in bootloader mode!\n");
    }
}

TEST(ConsoleOperator, ConfirmationIsAnsweredByYesByTheOperatorOrRefused) {
    struct Case {
        const char* name;
        bool yes;
        bool terminal;
        std::string typed;
        bool answer;
        const char* shown;  // on standard error
    };
    // When input ends without a typed newline, the operator supplies one itself so that later text
    // does not follow the prompt. Without a terminal the waiting "y" is not accepted as an answer.
    const Case cases[] = {
        {"--yes", true, false, "", true, ""},
        {"typed y", false, true, "y\n", true, "Boot it? [y/N] "},
        {"typed YES", false, true, "YES\n", true, "Boot it? [y/N] "},
        {"typed да", false, true, "да\n", true, "Boot it? [y/N] "},
        {"typed n", false, true, "n\n", false, "Boot it? [y/N] "},
        {"empty line", false, true, "\n", false, "Boot it? [y/N] "},
        {"input ends", false, true, "", false, "Boot it? [y/N] \n"},
        {"no terminal", false, false, "y\n", false, "Boot it?\ntrovex: no terminal to answer on; --yes answers Yes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Output is not a terminal in any case here, so the prompt depends on the input's flag
        // alone.
        Console console(false, c.typed, c.terminal);
        console.window.answers.yes = c.yes;

        EXPECT_EQ(console.window.confirm("Boot it?"), c.answer);
        EXPECT_EQ(console.err.str(), c.shown);
    }
}

TEST(ConsoleOperator, WriteLogAppendsTimeStampedLinesOnlyWithALogFile) {
    test::FreshFolder folder("trovex-cli-test");
    const std::filesystem::path logFile = folder.path() / "site.log";
    {
        Console withoutFile(false);
        withoutFile.window.addLogFileLine("Checking NetAdr=5");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    Console console(false, {}, false, logFile);
    console.window.addLogFileLine("Checking NetAdr=5");
    console.window.addLogFileLine("Проверка");

    // Binary mode keeps the \r\n endings as written on systems that would translate them. The
    // console is still alive, so the lines must reach the file without waiting for its destructor.
    std::ifstream file(logFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::regex lines(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| Checking NetAdr=5)"
                           "\r\n"
                           R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| Проверка)"
                           "\r\n");
    // regex_match has to cover the whole text, so an extra or missing line fails too.
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
    EXPECT_EQ(console.out.str(), "");
}

}  // namespace
}  // namespace trovex::cli
