// trovex-sim as a separate program, driven through the pseudo-terminal it links.
#include "core/unique_fd.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/linux/termios2_line.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trovex::sim {
namespace {

using namespace std::chrono_literals;
using test::SimProcess;

// Reads from `fd` until `done` says so or `limit` passes.
template <class Done>
std::string readUntil(int fd, Done done, std::chrono::milliseconds limit) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The text is tested before the clock, so enough data ends the loop at once. Reads take up to
    // 256 bytes, so more than was asked for may come back, and after a timeout the caller gets
    // what there is.
    while (!done(text) && std::chrono::steady_clock::now() < deadline) {
        pollfd input{fd, POLLIN, 0};
        // Waits in slices of 50 ms so that the deadline is looked at again; the limit can be
        // overrun by about one slice. An interrupted poll just goes round again.
        if (::poll(&input, 1, 50) <= 0) continue;
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // End of file or an error ends the reading early, with the text so far.
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

class TrovexSimTest : public ::testing::Test {
protected:
    std::string pathIn(const std::string& name) const { return (dir_.path() / name).string(); }

    // One write at `baud`, and what comes back until `count` bytes are in or `limit` passes.
    static Bytes roundTrip(int fd, std::uint32_t baud, const Bytes& write, std::size_t count,
                           std::chrono::milliseconds limit = 2s) {
        EXPECT_EQ(setRawLine(fd, baud), 0);
        // The request must leave in a single call; a short write fails the test here instead of
        // showing up as a missing answer.
        EXPECT_EQ(::write(fd, write.data(), write.size()), static_cast<ssize_t>(write.size()));
        const std::string reply = readUntil(
            fd, [count](const std::string& text) { return text.size() >= count; }, limit);
        return Bytes(reply.begin(), reply.end());
    }

private:
    test::FreshFolder dir_{"trovex-sim-test"};
};

TEST_F(TrovexSimTest, ServesTheDemoBusOnItsLinkAndRemovesItOnStop) {
    const std::string link = pathIn("ttyTROVEX");
    SimProcess sim({"--bus", TROVEX_DEMO_BUS, "--link", link, "--trace", pathIn("trace.txt")});
    ASSERT_TRUE(sim.waitUntilReady());
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
        // O_CLOEXEC keeps the descriptor out of programs started later. The inner block closes the
        // port before the simulator is stopped.
        UniqueFd port(::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(port.valid());
        // Speed 0 carries nothing, and the simulator serves on.
        EXPECT_EQ(roundTrip(port.get(), 0, {0xC8, 0x0D, 0xC8, 0x0D}, 1, 100ms), Bytes{});
        // Its length, 29, is also the number of bytes to wait for, so the read ends with the last
        // one and not after the full 2 s.
        const std::string identification = "K640-Torvo S/N:01207 Mode 0\r\n";
        EXPECT_EQ(roundTrip(port.get(), 230400, {0xC8, 0x0D, 0xC8, 0x0D}, identification.size()),
                  Bytes(identification.begin(), identification.end()));

        // The loader speed comes from the slave's settings through the master.
        const Bytes reply =
            roundTrip(port.get(), 256000, GetPack(LinkMode::Loader, {0x20, 0x09, 0x03, 0xFD, 0x00}), 15);
        // The 15 bytes are the 13 of the payload with the check in front and the end byte behind.
        // 09 03 in the request is serial number 777, low byte first.
        const Bytes info = UnPack(LinkMode::Loader, reply);
        ASSERT_EQ(info.size(), 13u);
        EXPECT_EQ(info[8] & 0x80, 0x80);
    }
    EXPECT_EQ(sim.stop(SIGTERM), 0);
    // symlink_status looks at the link itself. A plain exists() follows it, and would also report
    // false for a link left behind that points to a terminal already gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    // Read only after the simulator has ended, when the trace can no longer grow.
    std::ifstream traceFile(pathIn("trace.txt"));
    const std::string trace{std::istreambuf_iterator<char>(traceFile), std::istreambuf_iterator<char>()};
    EXPECT_NE(trace.find("PC->bus  230400  C8 0D C8 0D"), std::string::npos) << trace;
    EXPECT_NE(trace.find("| 20 09 03 FD 00"), std::string::npos) << trace;
}

// Frames go where --trace sends them, standard output for "-"; without it the simulator says it is
// ready and nothing more, so that a demo's terminal or a pipe nobody reads is not flooded.
TEST_F(TrovexSimTest, WritesFramesOnlyWhereTraceAsks) {
    const std::string probe = "PC->bus  230400  C8 0D C8 0D";
    const struct {
        std::vector<std::string> trace;
        bool framesOnStandardOutput;
    } cases[] = {{{}, false}, {{"--trace", "-"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.trace));
        const std::string link = pathIn("ttyTROVEX");
        std::vector<std::string> arguments{"--bus", TROVEX_DEMO_BUS, "--link", link};
        arguments.insert(arguments.end(), c.trace.begin(), c.trace.end());
        SimProcess sim(arguments);
        ASSERT_TRUE(sim.waitUntilReady());
        {
            UniqueFd port(::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
            ASSERT_TRUE(port.valid());
            // 29 is the length of the identification. Waiting for all of it makes sure a probe has
            // gone over the bus before the output is judged.
            EXPECT_FALSE(roundTrip(port.get(), 230400, {0xC8, 0x0D, 0xC8, 0x0D}, 29).empty());
        }
        sim.signal(SIGTERM);

        // Output is compared after the program has finished, so frames printed late would be seen
        // too.
        EXPECT_EQ(sim.finish(), 0);
        EXPECT_EQ(sim.out().find(probe) != std::string::npos, c.framesOnStandardOutput) << sim.out();
        if (!c.framesOnStandardOutput) {
            // Text before the ready line is allowed, but nothing may follow it, even though a
            // probe was answered.
            EXPECT_THAT(sim.out(), ::testing::EndsWith("\nready\n"));
        }
        EXPECT_EQ(sim.err(), "");
    }
}

TEST_F(TrovexSimTest, FaultyBusFileEndsWithExitCodeTwo) {
    // The JSON breaks off inside an object. The temporary stream closes at the end of this
    // statement, so the file is complete on disk before the simulator starts.
    std::ofstream(pathIn("bus.json")) << R"({"controllers": [{"serial": 1234,)";
    SimProcess sim({"--bus", pathIn("bus.json"), "--link", pathIn("ttyX")});
    // No signal is sent: the program has to end by itself.
    EXPECT_EQ(sim.reap(), 2);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pathIn("ttyX"))));
}

}  // namespace
}  // namespace trovex::sim
