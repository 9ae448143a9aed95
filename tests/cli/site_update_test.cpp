// `trovex update --all` over several buses at once, each on a virtual bus of its own: every bus
// scanned and updated on its own thread, one plan and one summary for the site, and a bus that
// fails or is stopped while the others go on.
#include "tests/cli/site_of_buses.h"
#include "tests/support/frame_listener.h"
#include "tests/support/matches_pattern.h"

#include "firmware/loader_requests.h"
#include "link/framing.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace trovex::cli {
namespace {

using test::MatchesPattern;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// The last `count` lines of `text`.
Lines lastLines(const std::string& text, std::size_t count) {
    const Lines lines = linesOf(text);
    if (lines.size() < count) return lines;
    return Lines(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
}

class SiteUpdate : public SiteOfBuses {
protected:
    // COM1 with two controllers, COM2 with one, COM3 with two.
    void addThreeBuses() {
        for (const char* name : {"COM1", "COM2", "COM3"}) addBus(name);
        updated = {&addController("COM1", 1234, 5), &addController("COM1", 1500, 7), &addController("COM2", 2001, 5),
                   &addController("COM3", 3001, 3), &addController("COM3", 3002, 4)};
    }

    static Bytes prog(std::uint16_t serialNo) { return GetPack(LinkMode::Normal, rqLoaderKeyword(serialNo, "PROG")); }

    std::vector<sim::Controller*> updated;
};

TEST_F(SiteUpdate, ThreeBusesAreUpdatedAtOnceWithOnePlanAndOneSummaryGroupedByBus) {
    addThreeBuses();

    const TrovexRun run = runOnSite(updateAll({"COM1", "COM2", "COM3"}, {"--yes"}));

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const sim::Controller* controller : updated) {
        EXPECT_EQ(controller->config().fwMinor, 16) << controller->config().serialNo;
        EXPECT_FALSE(controller->config().loaderRunning);
    }
    const Lines lines = linesOf(run.out);
    EXPECT_THAT(lines, Contains("Port  S/N   Address  Type  Firmware     Plan"));
    EXPECT_THAT(lines, Contains("COM2  2001  5        0x31  2.15 → 2.16  update"));
    EXPECT_THAT(lines, Contains("To update: 5 of 5 controllers on 3 buses."));
    const std::string done = "  Firmware program successfully completed +[0-9.]+ s";
    EXPECT_THAT(lastLines(run.out, 6),
                ElementsAre(MatchesPattern("Port  S/N   Old   New   Was at  Now at  Result +Time"),
                            MatchesPattern("COM1  1234  2\\.15  2\\.16  5       5     " + done),
                            MatchesPattern("COM1  1500  2\\.15  2\\.16  7       7     " + done),
                            MatchesPattern("COM2  2001  2\\.15  2\\.16  5       5     " + done),
                            MatchesPattern("COM3  3001  2\\.15  2\\.16  3       3     " + done),
                            MatchesPattern("COM3  3002  2\\.15  2\\.16  4       4     " + done)));
    // Each bus's own lines, headed with its port, as one bus alone would show them.
    const Lines com3 = linesOfBus(run.out, "COM3");
    EXPECT_THAT(com3, Contains("Scan completed."));
    EXPECT_THAT(com3, Contains("--- S/N 3002 (2 of 2) ---"));
    EXPECT_THAT(linesOfBus(run.out, "COM2"), Contains("--- S/N 2001 (1 of 1) ---"));
    EXPECT_EQ(run.err, "");
}

// With --jobs 1 the buses take turns: every line of the first before any of the second.
TEST_F(SiteUpdate, JobsCapsTheBusesWorkedAtOnce) {
    addBus("COM1");
    addBus("COM2");
    addController("COM1", 1234, 5);
    addController("COM2", 2001, 5);

    const TrovexRun run = runOnSite(updateAll({"COM1", "COM2"}, {"--yes", "--jobs", "1"}));

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = linesOf(run.out);
    const auto plan = std::find(lines.begin(), lines.end(), "To update: 2 of 2 controllers on 2 buses.");
    ASSERT_NE(plan, lines.end()) << run.out;
    // In the scans and in the updates alike, the buses' tags never go back from COM2 to COM1.
    for (const auto& [from, to] : {std::pair{lines.begin(), plan}, std::pair{plan, lines.end()}}) {
        std::string tags;
        for (auto line = from; line != to; ++line)
            if (line->find('\t') != std::string::npos) tags += line->substr(0, line->find('\t')) == "COM1" ? '1' : '2';
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end())) << tags;
        EXPECT_NE(tags.find('1'), std::string::npos);
        EXPECT_NE(tags.find('2'), std::string::npos);
    }
}

// A port the system refuses ends its bus alone: the others are scanned and updated, the summary
// says what became of it, and the exit status is the worst.
TEST_F(SiteUpdate, BusWhosePortIsRefusedFailsWhileTheOthersFinish) {
    addThreeBuses();
    buses.at("COM2")->port.setAbsent(true);

    const TrovexRun run = runOnSite(updateAll({"COM1", "COM2", "COM3"}, {"--yes"}));

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(updated[0]->config().fwMinor, 16);
    EXPECT_EQ(updated[2]->config().fwMinor, 15);
    EXPECT_EQ(updated[4]->config().fwMinor, 16);
    EXPECT_THAT(linesOf(run.out), Contains("To update: 4 of 4 controllers on 2 buses."));
    EXPECT_THAT(linesOf(run.out), Contains(MatchesPattern("COM2  - +- +- +- +- +the scan did not complete +-")));
    EXPECT_THAT(linesOfBus(run.err, "COM2"), Contains("trovex: the scan did not complete: nothing is planned"));
    EXPECT_TRUE(linesOfBus(run.err, "COM1").empty()) << run.err;
}

// A serial facility whose port goes away in a transfer: the adapter pulled a few calls after
// `trigger` is written.
class UnpluggedInTransfer : public SerialFacility {
public:
    UnpluggedInTransfer(SimulatedBus& bus, Bytes trigger) : bus_(bus), trigger_(std::move(trigger)) {}

    std::unique_ptr<SerialPort> open(const std::string& portName) override {
        return std::make_unique<Port>(bus_, trigger_, bus_.serial.open(portName));
    }
    void sleep(int ms) override { bus_.serial.sleep(ms); }
    Clock::time_point now() const override { return bus_.serial.now(); }
    std::vector<PortCandidate> portCandidates() override { return bus_.serial.portCandidates(); }

private:
    class Port : public SerialPort {
    public:
        Port(SimulatedBus& bus, const Bytes& trigger, std::unique_ptr<SerialPort> inner)
            : bus_(bus), trigger_(trigger), inner_(std::move(inner)) {}
        void setLine(const LineSettings& settings) override { inner_->setLine(settings); }
        void setReadsReturnAtOnce() override { inner_->setReadsReturnAtOnce(); }
        void purge(unsigned flags) override { inner_->purge(flags); }
        std::size_t bytesWaiting() override { return inner_->bytesWaiting(); }
        void write(const Bytes& bytes) override {
            inner_->write(bytes);
            if (bytes == trigger_) bus_.port.unplugAfter(12);
        }
        bool waitForEventByte(int ms) override { return inner_->waitForEventByte(ms); }
        bool waitForAnyByte(int ms) override { return inner_->waitForAnyByte(ms); }
        Bytes read(std::size_t count) override { return inner_->read(count); }

    private:
        SimulatedBus& bus_;
        const Bytes& trigger_;
        std::unique_ptr<SerialPort> inner_;
    };

    SimulatedBus& bus_;
    Bytes trigger_;
};

TEST_F(SiteUpdate, BusWhoseConnectionDropsInATransferFailsWhileTheOthersFinish) {
    addThreeBuses();
    UnpluggedInTransfer dropping(*buses.at("COM2"), prog(2001));

    const TrovexRun run = runTrovex(platform, updateAll({"COM1", "COM2", "COM3"}, {"--yes"}),
                                    [&](const std::string& port) -> SerialFacility& {
                                        if (port == "COM2") return dropping;
                                        return buses.at(port)->serial;
                                    });

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    for (const std::size_t finished : {0, 1, 3, 4}) EXPECT_EQ(updated[finished]->config().fwMinor, 16) << finished;
    EXPECT_TRUE(updated[2]->config().loaderRunning);
    EXPECT_THAT(linesOf(run.out), Contains(MatchesPattern("COM2  2001  2\\.15  -  .*")));
    EXPECT_THAT(linesOf(run.out), Contains(MatchesPattern("COM3  3002  2\\.15  2\\.16 .*successfully completed.*")));
}

// Ctrl+C while two buses transfer: each transfer runs to its end, and nothing else starts.
TEST_F(SiteUpdate, CtrlCLetsEveryBusFinishTheControllerItIsUpdating) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    addBus("COM1");
    addBus("COM2");
    sim::Controller& first1 = addController("COM1", 1234, 5);
    addController("COM1", 1500, 7);
    sim::Controller& first2 = addController("COM2", 2001, 5);
    addController("COM2", 2002, 6);
    // Both buses have begun their first transfer before the stop comes: the second to begin
    // raises it while the first waits.
    std::mutex mutex;
    std::condition_variable bothStarted;
    int started = 0;
    const auto startedTransfer = [&](int timesHeard) {
        if (timesHeard != 1) return;
        std::unique_lock lock(mutex);
        if (++started == 2) {
            std::raise(SIGINT);
            bothStarted.notify_all();
        } else {
            bothStarted.wait_for(lock, std::chrono::seconds(10), [&] { return started == 2; });
        }
    };
    buses.at("COM1")->port.attach<test::FrameListener>(sim::kFirmwareBaud, prog(1234), startedTransfer);
    buses.at("COM2")->port.attach<test::FrameListener>(sim::kFirmwareBaud, prog(2001), startedTransfer);

    const TrovexRun run = runOnSite(updateAll({"COM1", "COM2"}, {"--yes"}));

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(first1.config().fwMinor, 16);
    EXPECT_EQ(first2.config().fwMinor, 16);
    for (const auto& [name, serialNo] : {std::pair{"COM1", 1500}, std::pair{"COM2", 2002}}) {
        const auto writes = buses.at(name)->serial.writes();
        EXPECT_EQ(std::count_if(writes.begin(), writes.end(),
                                [&](const auto& frame) { return frame.bytes == prog(serialNo); }),
                  0)
            << name;
    }
    EXPECT_THAT(lastLines(run.out, 5),
                ElementsAre(MatchesPattern("Port .*"), MatchesPattern("COM1  1234 .*successfully completed.*"),
                            MatchesPattern("COM1  1500 .*not updated: stopped.*"),
                            MatchesPattern("COM2  2001 .*successfully completed.*"),
                            MatchesPattern("COM2  2002 .*not updated: stopped.*")));
    EXPECT_THAT(linesOfBus(run.err, "COM2"),
                Contains("trovex: stopped by Ctrl+C: the controllers left are not updated"));
}

// Every result names the bus it comes from, with its label.
TEST_F(SiteUpdate, JsonResultsNameTheirPortAndLabel) {
    addBus("COM1");
    addBus("COM2");
    addController("COM1", 1234, 5);
    addController("COM2", 2001, 5);
    const std::filesystem::path list = folder.path() / "site.ports";
    std::ofstream(list) << "COM1\tEast wing\nCOM2\n";

    const TrovexRun run =
        runOnSite({"update", "--image", image.string(), "--all", "--ports", list.string(), "--yes", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    std::size_t east = 0;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json object = nlohmann::json::parse(line);
        ASSERT_TRUE(object.contains("port")) << line;
        if (object["port"] == "COM1") {
            EXPECT_EQ(object.value("label", ""), "East wing") << line;
            ++east;
        } else {
            EXPECT_EQ(object["port"], "COM2");
            EXPECT_FALSE(object.contains("label")) << line;
        }
    }
    EXPECT_EQ(east, 3u) << run.out;  // the plan's row, the update's result, the bus's result
    EXPECT_THAT(linesOf(run.err), Contains("East wing\tScan completed."));
}

}  // namespace
}  // namespace trovex::cli
