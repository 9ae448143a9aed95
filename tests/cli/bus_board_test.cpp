#include "cli/bus_board.h"

#include "cli/interrupt.h"
#include "tests/cli/terminal_screen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <latch>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;
using Lines = std::vector<std::string>;

std::function<TerminalSize()> sizeOf(TerminalSize size) {
    return [size] { return size; };
}

const std::vector<site::BusName> kSite{
    {"/dev/ttyUSB0", std::nullopt}, {"rfc2217://127.0.0.1:4001", "Building B"}, {"rfc2217://127.0.0.1:4002", "Gate"}};

// One bus's whole run: a scan with its counts and found lines, then two transfers; the last bus
// loses its port on the way.
void runBus(site::BusEvents& events, std::size_t bus) {
    events.busStarted(bus);
    for (std::size_t window = 1; window <= 27; ++window) {
        events.busStatus(bus, {site::BusStatus::Phase::Scanning, window, 27});
        if (window % 9 == 0) events.busLine(bus, "bus " + std::to_string(bus) + " found " + std::to_string(window));
    }
    events.busStatus(bus, {site::BusStatus::Phase::Updating, 0, 0});
    const SerialFacility::Clock::time_point start{};
    for (std::size_t position = 1; position <= 2; ++position)
        for (std::uint64_t done = 0; done <= 2048; done += 256)
            events.busProgress(bus, {1000 + static_cast<int>(position),
                                     position,
                                     2,
                                     {done, 2048},
                                     start + std::chrono::milliseconds(done)});
    if (bus == 2) {
        events.busNote(bus, "Ex - Except");
        events.busFinished(bus, {site::BusOutcome::Kind::Failed, "connection lost"});
    } else {
        events.busFinished(bus, {site::BusOutcome::Kind::Done, "2 of 2 updated"});
    }
}

Lines blockOf(const std::string& name, std::size_t bus, const Lines& more = {}) {
    Lines block{name + ":"};
    for (const int found : {9, 18, 27})
        block.push_back("  bus " + std::to_string(bus) + " found " + std::to_string(found));
    for (const std::string& line : more) block.push_back("  " + line);
    return block;
}

// Three buses tell at once: each one's lines stand whole, in one block, above the live lines,
// which end as each bus ended.
TEST(BusBoard, BusesTellingAtOnceLeaveWholeBlocksAboveTheirFinalLiveLines) {
    std::ostringstream out;
    BusBoard board(out, out, sizeOf({120, std::nullopt}));
    board.begin(kSite);
    // The buses start together, so that their calls overlap.
    std::latch started(static_cast<std::ptrdiff_t>(kSite.size()));
    std::vector<std::thread> buses;
    for (std::size_t bus = 0; bus < kSite.size(); ++bus)
        buses.emplace_back([&board, &started, bus] {
            started.arrive_and_wait();
            runBus(board, bus);
        });
    for (std::thread& bus : buses) bus.join();
    board.end();

    const Lines screen = test::screenAfter(out.str());
    ASSERT_EQ(screen.size(), 3 * 4 + 1 + 4u) << out.str();
    std::vector<Lines> blocks;
    for (auto row = screen.begin(); row != screen.end() - 4; row += static_cast<long>(blocks.back().size()))
        blocks.emplace_back(row, std::min(row + (*row == "Gate:" ? 5 : 4), screen.end() - 4));
    EXPECT_THAT(blocks, UnorderedElementsAreArray({blockOf("/dev/ttyUSB0", 0), blockOf("Building B", 1),
                                                   blockOf("Gate", 2, {"Ex - Except"})}));
    EXPECT_THAT(Lines(screen.end() - 4, screen.end()),
                ElementsAre("/dev/ttyUSB0  2 of 2 updated", "Building B    2 of 2 updated",
                            "Gate          failed: connection lost", "3 buses: 2 done, 1 failed"));
}

// Progress within a transfer draws at most every 100 ms; a change of step draws at once.
TEST(BusBoard, ProgressRedrawsAreSpacedAndChangesOfStepAreNot) {
    std::ostringstream out;
    BusBoard::Clock::time_point now{};
    BusBoard board(out, out, sizeOf({}), [&now] { return now; });
    board.begin({{"/dev/ttyUSB0", std::nullopt}});
    board.busStarted(0);
    board.busStatus(0, {site::BusStatus::Phase::Updating, 0, 0});
    const SerialFacility::Clock::time_point start{};
    const auto progress = [&](std::uint64_t done) {
        board.busProgress(0, {1234, 1, 1, {done, 1000}, start + std::chrono::seconds(done / 100)});
        return test::screenAfter(out.str());
    };
    EXPECT_THAT(progress(0), ElementsAre("/dev/ttyUSB0  S/N 1234 1 of 1, 0 %", "1 bus: 1 updating"));

    const std::size_t drawn = out.str().size();
    now += std::chrono::milliseconds(99);
    progress(100);
    progress(200);
    EXPECT_EQ(out.str().size(), drawn);

    now += std::chrono::milliseconds(1);
    EXPECT_THAT(progress(300),
                ElementsAre("/dev/ttyUSB0  S/N 1234 1 of 1, 30 % 100 B/s, 0:07 left", "1 bus: 1 updating"));

    board.busFinished(0, {});
    EXPECT_THAT(test::screenAfter(out.str()), ElementsAre("/dev/ttyUSB0  done", "1 bus: 1 done"));
}

// Live lines keep off the terminal's last column; a bus's lines and the program's own are printed
// whole, those of a bus that never finished at the end.
TEST(BusBoard, LiveLinesAreCutToTheWidthAndHeldLinesAreNot) {
    std::ostringstream out;
    BusBoard board(out, out, sizeOf({20, std::nullopt}));
    board.begin({{"rfc2217://127.0.0.1:4001", "Главный вход"}, {"/dev/ttyUSB1", std::nullopt}});
    board.busStatus(0, {site::BusStatus::Phase::SeekingBootloaders, 40, 255});
    board.busLine(0, "#1 S/N 1234 at address 5, firmware 2.15");
    board.busNote(1, "trovex: port /dev/ttyUSB1 is held by another program");
    board.busFinished(0, {});
    board.aside("trovex: Ctrl+C: every bus stops at its next safe point");
    board.end();

    EXPECT_THAT(test::screenAfter(out.str()),
                ElementsAre("Главный вход:", "  #1 S/N 1234 at address 5, firmware 2.15",
                            "trovex: Ctrl+C: every bus stops at its next safe point",
                            "/dev/ttyUSB1:", "  trovex: port /dev/ttyUSB1 is held by another program",
                            "Главный вход  done", "/dev/ttyUSB1  waiti", "2 buses: 1 waiting,"));
}

// A site of `count` buses, COM1 on.
std::vector<site::BusName> comPorts(int count) {
    std::vector<site::BusName> buses;
    for (int i = 1; i <= count; ++i) buses.push_back({"COM" + std::to_string(i), std::nullopt});
    return buses;
}

// A hundred buses on 24 rows: the live lines fit on the screen with rows to spare, the busiest
// buses first, then a line counting the others; no redraw leaves a live line in the scrollback,
// which holds the finished buses' blocks alone.
TEST(BusBoard, LiveLinesFitTheTerminalsHeight) {
    std::ostringstream out;
    BusBoard board(out, out, sizeOf({80, 24}));
    board.begin(comPorts(100));
    for (std::size_t bus = 0; bus < 30; ++bus) {
        board.busStarted(bus);
        board.busStatus(bus, {site::BusStatus::Phase::Scanning, 0, 0});
    }
    Lines blocks;
    for (std::size_t bus = 0; bus < 10; ++bus) {
        const std::string name = "COM" + std::to_string(bus + 1);
        board.busLine(bus, name + " found 1");
        board.busFinished(bus, {site::BusOutcome::Kind::Done, "1 found"});
        blocks.insert(blocks.end(), {name + ":", "  " + name + " found 1"});
    }
    for (const std::size_t bus : {95, 97}) {
        board.busStarted(bus);
        board.busStatus(bus, {site::BusStatus::Phase::Updating, 0, 0});
    }

    const test::VirtualTerminal terminal = test::terminalAfter(out.str(), 24);
    Lines live;
    for (int bus = 11; bus <= 26; ++bus) live.push_back("COM" + std::to_string(bus) + "   scanning");
    live.insert(live.end(), {"COM96   updating", "COM98   updating", "and 82 more: 68 waiting, 4 scanning, 10 done",
                             "100 buses: 68 waiting, 20 scanning, 2 updating, 10 done"});
    Lines shown = terminal.scrollback();
    const Lines screen = terminal.screen();
    shown.insert(shown.end(), screen.begin(), screen.end());
    Lines expected = blocks;
    expected.insert(expected.end(), live.begin(), live.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Lines(screen.end() - static_cast<long>(live.size()), screen.end()), live);
}

// A terminal made smaller: the next redraw fits its new height and width, and nothing of the
// lines drawn before is left below.
TEST(BusBoard, ResizedTerminalIsRedrawnWithinItsNewSize) {
    TerminalSize size{80, 24};
    std::ostringstream out;
    BusBoard board(out, out, [&size] { return size; });
    board.begin(comPorts(30));
    for (std::size_t bus = 0; bus < 30; ++bus) board.busStarted(bus);

    size = {20, 8};
    board.busStatus(1, {site::BusStatus::Phase::Scanning, 0, 0});

    EXPECT_THAT(test::terminalAfter(out.str(), 8).screen(),
                ElementsAre("COM1   starting", "COM2   scanning", "and 28 more: 28 sta", "30 buses: 29 starti"));
}

// What is printed, where the buses' threads and the stop's may write at once, and a test waits
// for a text.
class SharedScreen : public std::ostream {
public:
    SharedScreen() : std::ostream(&buffer_) {}

    std::string text() {
        const std::lock_guard lock(buffer_.mutex);
        return buffer_.text;
    }

    bool waitFor(std::string_view text) {
        std::unique_lock lock(buffer_.mutex);
        return buffer_.printed.wait_for(lock, std::chrono::seconds(10), [&] {
            return buffer_.text.find(text) != std::string::npos;
        });
    }

private:
    struct Buffer : std::streambuf {
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            const char character = traits_type::to_char_type(c);
            xsputn(&character, 1);
            return c;
        }
        std::streamsize xsputn(const char* written, std::streamsize count) override {
            const std::lock_guard lock(mutex);
            text.append(written, static_cast<std::size_t>(count));
            printed.notify_all();
            return count;
        }

        std::mutex mutex;
        std::condition_variable printed;
        std::string text;
    };

    Buffer buffer_;
};

// The first Ctrl+C while the live lines are drawn: its line comes above them at once, though no
// bus tells anything meanwhile, and stays there as they are redrawn; nothing is left of the live
// lines it came between.
TEST(BusBoard, StopAnnouncedWhileDrawnStaysAboveTheLiveLines) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);
    prepareStopAnnouncement("\ntrovex: stopping the scan; Ctrl+C again ends now");
    SharedScreen out;
    BusBoard board(out, out, sizeOf({80, 24}));
    board.begin(kSite);
    for (std::size_t bus = 0; bus < kSite.size(); ++bus) {
        board.busStarted(bus);
        board.busStatus(bus, {site::BusStatus::Phase::Scanning, 0, 0});
    }

    std::raise(SIGINT);

    ASSERT_TRUE(out.waitFor("trovex: stopping the scan")) << out.text();
    EXPECT_TRUE(stop.requested());
    board.busLine(0, "Scan breaking!");
    for (std::size_t bus = 0; bus < kSite.size(); ++bus)
        board.busFinished(bus, {site::BusOutcome::Kind::Stopped, "the scan did not complete"});
    board.end();
    EXPECT_THAT(test::screenAfter(out.text()),
                ElementsAre("trovex: stopping the scan; Ctrl+C again ends now", "/dev/ttyUSB0:", "  Scan breaking!",
                            "/dev/ttyUSB0  stopped: the scan did not complete",
                            "Building B    stopped: the scan did not complete",
                            "Gate          stopped: the scan did not complete", "3 buses: 3 stopped"));
}

}  // namespace
}  // namespace trovex::cli
