// trovex-image as a user runs it: what `make` writes, `show` reads back.
#include "core/bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace trovex {
namespace {

// An exitCode of -1 stands both for a tool that could not be started and for one that did not exit
// normally, so it can never pass for the 0, 1 or 2 the tests expect.
struct ToolRun {
    int exitCode;
    std::string output;  // standard output and error together
};

// Single quotes make the shell take every character literally. An apostrophe has to close the
// quotes, stand escaped and open them again: a'b becomes 'a'\''b'. An empty argument becomes ''
// and so still reaches the tool, which the empty --line below relies on.
std::string quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolRun trovexImage(const std::vector<std::string>& arguments) {
    std::string command = quoted(TROVEX_IMAGE_EXE);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    // popen in "r" mode captures standard output alone, so the shell joins standard error to it;
    // otherwise messages written there would be lost to the comparisons.
    command += " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[256];
    while (const std::size_t count = std::fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, count);
    // The loop above has read to the end of the output before this waits for the process. pclose
    // gives a wait status, not the exit code, hence the macros on the next line.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class TrovexImage : public ::testing::Test {
protected:
    test::FreshFolder folder{"trovex-image-tool-test"};
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
};

TEST_F(TrovexImage, ShowReadsBackWhatMakeWrote) {
    const std::string payload = path("firmware.bin");
    // The payload has no zero byte, so a plain literal writes all four bytes; a zero would end it
    // early.
    std::ofstream(payload, std::ios::binary) << "\xAA\xBB\xCC\xDD";

    // One description closes with a build line, the other with a Cyrillic line that is no build
    // line. Both must come back byte for byte.
    for (const auto& [name, lastLine] : {std::pair{"ended.rom", "build 7"}, std::pair{"open.rom", "Дверь №2"}}) {
        SCOPED_TRACE(name);
        // The arguments differ on purpose from what show prints: 0x1a comes back as 0x1A, the
        // range 1-65535 as All, and 500 stays listed although All covers it. The second --serials
        // adds to the first, and the empty --line must survive as a blank line.
        const ToolRun made =
            trovexImage({"make",      "--payload", payload,  "--type",    "0x1a",      "--version", "3.12",
                         "--serials", "1-65535",   "500",    "--serials", "1000-1999", "--line",    "Door unit",
                         "--line",    "",          "--line", lastLine,    "-o",        path(name)});
        ASSERT_EQ(made.exitCode, 0) << made.output;

        const ToolRun shown = trovexImage({"show", path(name)});
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.output, std::string("File \"") + name +
                                    "\"\n"
                                    "Controller type is 0x1A. Version firmware 3.12\n"
                                    "Serial numbers of controllers: All,500,(1000-1999)\n"
                                    "\n"
                                    "Door unit\n"
                                    "\n" +
                                    lastLine + "\n");
        // The image ends with the payload and a little-endian 32-bit length that counts itself: 4
        // payload bytes + 4 length bytes = 8. The explicit size 8 keeps the literal's zero bytes
        // in the string.
        const std::string image = test::fileBytes(path(name));
        EXPECT_EQ(image.substr(image.size() - 8), std::string("\xAA\xBB\xCC\xDD\x08\x00\x00\x00", 8));
    }
}

TEST_F(TrovexImage, MakeRefusesADescriptionItCouldNotReadBack) {
    // In order: a line after the build line, a line of 131 characters, characters outside the
    // accepted text, a range that runs backwards, and five serial entries.
    const std::vector<std::vector<std::string>> refused = {
        {"--line", "build 1", "--line", "never shown"},
        {"--line", std::string(131, 'x')},
        {"--line", "日本"},
        {"--serials", "5-0"},
        {"--serials", "1", "2", "3", "4", "5"},
    };
    for (const auto& description : refused) {
        // These arguments are valid by themselves, so the description appended to them is the only
        // cause for a refusal.
        std::vector<std::string> arguments{"make",      "--pattern", "16", "--type",           "31",
                                           "--version", "1.0",       "-o", path("refused.rom")};
        arguments.insert(arguments.end(), description.begin(), description.end());
        const ToolRun made = trovexImage(arguments);
        EXPECT_EQ(made.exitCode, 1) << description.front() << " " << description.back();
        EXPECT_NE(made.output, "");
        // A refusal must leave no file behind. The cases share this path, so a file left by one
        // would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(path("refused.rom")));
    }
}

// A size that is no number of bytes from 1 to 16 MiB is bad usage, refused as typed: never
// wrapped round nor allocated.
TEST_F(TrovexImage, MakeTakesAPatternOfOneByteTo16MiB) {
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits, 99999999999999999999 does not fit in 64
    // bits, and 16777217 is one byte above the limit of 16777216. Both ends of the range, 1 and
    // 16777216, must work.
    const struct {
        const char* size;
        bool made;
    } cases[] = {
        {"-5", false},   {"0", false}, {"4294967296", false}, {"16777217", false}, {"99999999999999999999", false},
        {"0x10", false}, {"1", true},  {"16777216", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string image = path("pattern.rom");
        const ToolRun made =
            trovexImage({"make", "--pattern", c.size, "--type", "31", "--version", "1.0", "-o", image});

        // Bad usage exits with 2, unlike the 1 given for a description that is refused.
        EXPECT_EQ(made.exitCode, c.made ? 0 : 2) << made.output;
        EXPECT_EQ(std::filesystem::exists(image), c.made);
        if (!c.made) {
            // rfind with position 0 matches only at the very start, so this checks the prefix; the
            // count after it holds the message to a single line.
            EXPECT_EQ(made.output.rfind("trovex-image: --pattern: ", 0), 0u) << made.output;
            EXPECT_EQ(std::count(made.output.begin(), made.output.end(), '\n'), 1) << made.output;
        }
        // The next case writes to the same path, and a file left from size 1 would let the 16 MiB
        // case pass its existence check without writing. Removing a file that is not there is no
        // error.
        std::filesystem::remove(image);
    }
}

TEST_F(TrovexImage, ShowGivesTheReasonAFileIsRefused) {
    std::ofstream(path("short.rom"), std::ios::binary) << "\x01\x02";
    // The length 4 is needed because the literal has zero bytes. This file holds a whole four-byte
    // field and nothing after it, while short.rom stops after two bytes; the first is judged not
    // to be firmware, the second a failed read.
    std::ofstream(path("long.rom"), std::ios::binary) << std::string("\x09\x00\x00\x00", 4);

    const ToolRun rejected = trovexImage({"show", path("long.rom")});
    EXPECT_EQ(rejected.exitCode, 1);
    // Refusals name the file by the path as given, while a successful show prints the file name
    // alone.
    EXPECT_EQ(rejected.output, "File \"" + path("long.rom") + "\" does not contain firmware!\n");

    const ToolRun unreadable = trovexImage({"show", path("short.rom")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.output,
              "Cannot read the file \"" + path("short.rom") + "\"!\nThe file ends before the data it declares\n");

    const ToolRun missing = trovexImage({"show", path("missing.rom")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "Cannot open the file \"" + path("missing.rom") + "\"!\nNo such file or directory\n");
}

TEST(DemoImage, DescribesItselfAndCarries16KiB) {
    const ToolRun shown = trovexImage({"show", TROVEX_DEMO_IMAGE});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.output,
              "File \"demo.rom\"\n"
              "Controller type is 0x31. Version firmware 2.16\n"
              "Serial numbers of controllers: All\n"
              "\n"
              "Demo firmware for the simulated bus\n"
              "Демонстрационная прошивка\n"
              "build 216\n");
    const std::string image = test::fileBytes(TROVEX_DEMO_IMAGE);
    // A file shorter than four bytes would make the subtraction below wrap round and substr throw,
    // so the size is asserted first.
    ASSERT_GE(image.size(), 16384u);
    // The closing length field is 0x4000 in little-endian order, which is 16384.
    EXPECT_EQ(image.substr(image.size() - 4), std::string("\x00\x40\x00\x00", 4));
}

}  // namespace
}  // namespace trovex
