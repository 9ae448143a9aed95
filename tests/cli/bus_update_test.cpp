// `trovex update --all` on the virtual-time bus: the scan, the plan, the one question, the
// updates in turn, the summary, and how Ctrl+C, a refusing controller and bad input end it.
#include "firmware/image_writer.h"
#include "firmware/loader_requests.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "scan/scan_requests.h"
#include "sim/image_payload.h"
#include "tests/cli/site_bus.h"
#include "tests/cli/trovex_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/frame_listener.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/matches_pattern.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace trovex::cli {
namespace {

using test::MatchesPattern;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// The lines from the one that is `first` on, `count` of them; none when `first` is not there.
Lines linesFrom(const Lines& lines, const std::string& first, std::size_t count) {
    const auto start = std::find(lines.begin(), lines.end(), first);
    if (start == lines.end() || static_cast<std::size_t>(lines.end() - start) < count) return {};
    return Lines(start, start + static_cast<std::ptrdiff_t>(count));
}

// A site on COM1: five controllers on the bus itself and a Torvo-Net converter with one behind
// it, and an image of firmware 2.16 for type 0x31 and the serial numbers 1000 to 1999.
class WholeBusUpdate : public SiteBus {
protected:
    WholeBusUpdate() {
        ImageContent content;
        content.type = 0x31;
        content.versionMajor = 2;
        content.versionMinor = 16;
        content.serialRanges[0] = {1000, 1999};
        content.textLines = {{'b', 'u', 'i', 'l', 'd', ' ', '2', '1', '6'}};
        content.firmware = Bytes(600, 0xA5);
        test::writeFileBytes(image, writeImage(content));
        std::ofstream(notAnImage) << "no image";
    }

    sim::Controller& addForTheImage(sim::ControllerConfig config) {
        config.loader.payload = sim::readImagePayload(image);
        return add(std::move(config));
    }

    void addTheSite() {
        for (const sim::ControllerConfig& config :
             {siteController(1234, 5), siteController(1300, 6, 0x31, 2, 16), siteController(1500, 7),
              siteController(2500, 8), siteController(4321, 9, 0x32)})
            site[config.serialNo] = &addForTheImage(config);
        addTorvoNet(3000, 12, {siteController(1600, 21)});
    }

    TrovexRun updateAll(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"update", "--image", image, "--all", "--port", "COM1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTrovex(serial, arguments);
    }

    // What a plain scan of the bus writes, the frames after the first `from`.
    std::vector<Bytes> scanFrames() {
        const std::size_t from = serial.writes().size();
        EXPECT_EQ(runTrovex(serial, {"scan", "--port", "COM1"}).status, 0);
        return writtenFrom(from);
    }

    static Bytes prog(std::uint16_t serialNo) { return GetPack(LinkMode::Normal, rqLoaderKeyword(serialNo, "PROG")); }

    std::map<int, sim::Controller*> site;  // the controllers on the bus itself
    test::FreshFolder folder{"trovex-bus-update-test"};
    const std::string image = (folder.path() / "door.rom").string();
    const std::string notAnImage = (folder.path() / "notes.txt").string();
};

const Lines kPlan{
    "S/N   Address  Type  Firmware     Plan",
    "1234  5        0x31  2.15 → 2.16  update",
    "1300  6        0x31  2.16         already at 2.16",
    "1500  7        0x31  2.15 → 2.16  update",
    "2500  8        0x31  2.15         serial number outside the image's ranges",
    "3000  12       0x27  1.0          Torvo-Net converter",
    "4321  9        0x32  2.15         other type",
    "1600  21       0x31  2.15         behind Torvo-Net 3000",
    "To update: 2 of 7 controllers.",
};

TEST_F(WholeBusUpdate, UpdatesThePlannedControllersAndSumsUpEveryOneTheScanFound) {
    addTheSite();

    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = linesOf(run.out);
    EXPECT_EQ(linesFrom(lines, kPlan[0], kPlan.size()), kPlan) << run.out;
    EXPECT_THAT(lines, ::testing::Contains("--- S/N 1500 (2 of 2) ---"));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_THAT(Lines(lines.end() - 8, lines.end()),
                ElementsAre("S/N   Old   New   Was at  Now at  Result                                    Time",
                            MatchesPattern("1234  2\\.15  2\\.16  5       5       Firmware program successfully "
                                           "completed +[0-9.]+ s"),
                            "1300  2.16  -     6       6       already at 2.16                           -",
                            MatchesPattern("1500  2\\.15  2\\.16  7       7       Firmware program successfully "
                                           "completed +[0-9.]+ s"),
                            "2500  2.15  -     8       8       serial number outside the image's ranges  -",
                            "3000  1.0   -     12      12      Torvo-Net converter                       -",
                            "4321  2.15  -     9       9       other type                                -",
                            "1600  2.15  -     21      21      behind Torvo-Net 3000                     -"));
    EXPECT_EQ(run.err, "");
}

// Once the planned controllers run the image's version, nothing needs it: success, no question,
// and nothing sent after the scan.
TEST_F(WholeBusUpdate, SecondRunPlansNothingAndSendsNothingAfterTheScan) {
    addTheSite();
    ASSERT_EQ(updateAll({"--yes"}).status, 0);
    const std::size_t firstRun = serial.writes().size();

    const TrovexRun run = updateAll();

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines plan{
        "S/N   Address  Type  Firmware  Plan",
        "1234  5        0x31  2.16      already at 2.16",
        "1300  6        0x31  2.16      already at 2.16",
        "1500  7        0x31  2.16      already at 2.16",
        "2500  8        0x31  2.15      serial number outside the image's ranges",
        "3000  12       0x27  1.0       Torvo-Net converter",
        "4321  9        0x32  2.15      other type",
        "1600  21       0x31  2.15      behind Torvo-Net 3000",
        "No controller needs this image.",
    };
    const Lines lines = linesOf(run.out);
    EXPECT_EQ(linesFrom(lines, plan[0], plan.size()), plan) << run.out;
    EXPECT_EQ(lines.back(), plan.back());
    EXPECT_EQ(run.err, "");
    const std::vector<Bytes> sent = writtenFrom(firstRun);
    EXPECT_EQ(sent, scanFrames());
}

// The plan without the updates: after --dry-run, and when the question is refused.
TEST_F(WholeBusUpdate, DryRunOrARefusedQuestionSendsNothingAfterTheScan) {
    addTheSite();
    const struct {
        const char* name;
        std::vector<std::string> more;
        int status;
        std::string err;
    } cases[] = {
        {"--dry-run, even with --yes", {"--dry-run", "--yes"}, 0, ""},
        {"no --yes and no terminal to ask",
         {},
         1,
         "Are you sure you want to boot this firmware?\ntrovex: no terminal to answer on; --yes answers Yes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = serial.writes().size();

        const TrovexRun run = updateAll(c.more);

        EXPECT_EQ(run.status, c.status);
        const Lines lines = linesOf(run.out);
        EXPECT_EQ(linesFrom(lines, kPlan[0], kPlan.size()), kPlan) << run.out;
        EXPECT_EQ(lines.back(), kPlan.back());
        EXPECT_EQ(run.err, c.err);
        const std::vector<Bytes> sent = writtenFrom(before);
        EXPECT_EQ(sent, scanFrames());
    }
}

// 1234's bootloader does not start when asked; the batch goes on to 1500, and fails. With
// --json the plan and every result are objects.
TEST_F(WholeBusUpdate, ControllerThatRefusesItsBootloaderFailsTheRunAndTheOthersAreUpdated) {
    addTheSite();
    site.at(1234)->config().loader.startMs = 60000;

    const TrovexRun run = updateAll({"--yes", "--json"});

    EXPECT_EQ(run.status, 1);
    std::vector<nlohmann::json> results;
    for (const std::string& line : linesOf(run.out)) results.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(results.size(), 7u + 2u + 1u) << run.out;
    EXPECT_EQ(results[0]["controller"]["serial"], 1234);
    EXPECT_EQ(results[0]["planned"], true);
    EXPECT_EQ(results[0]["new_firmware"], "2.16");
    EXPECT_EQ(results[6]["controller"]["serial"], 1600);
    EXPECT_EQ(results[6]["controller"]["behind_torvo_net"], 3000);
    EXPECT_EQ(results[6]["planned"], false);
    EXPECT_EQ(results[6]["reason"], "behind Torvo-Net 3000");
    const auto outcome = [&results](std::size_t i) {
        return std::tuple(results[i]["serial"].get<int>(), results[i]["ok"].get<bool>(),
                          results[i]["result"].get<std::string>());
    };
    EXPECT_EQ(outcome(7), std::tuple(1234, false, std::string("Wrong answer")));
    EXPECT_EQ(outcome(8), std::tuple(1500, true, std::string("Firmware program successfully completed")));
    const nlohmann::json& summary = results[9];
    EXPECT_EQ(summary["command"], "update");
    EXPECT_EQ(summary["ok"], false);
    EXPECT_EQ(summary["found"], 7);
    EXPECT_EQ(summary["planned"], 2);
    EXPECT_EQ(summary["updated"], 1);
    EXPECT_EQ(summary["log"].back(), "Scan completed.");
    EXPECT_EQ(site.at(1500)->config().fwMinor, 16);
}

// Two controllers at 5 and 6 whose new firmware starts at address 1: each gets its own address
// back, from the scan's row with --all and from its device check with --serial; --address names
// another. The results say where each was and is.
TEST_F(WholeBusUpdate, EveryControllerEndsAtItsOwnAddressUnlessAnotherIsNamed) {
    const std::map<int, std::uint8_t> ownAddress{{1234, 5}, {1500, 6}};
    for (const auto& [serialNo, netAdr] : ownAddress) {
        sim::ControllerConfig config = siteController(static_cast<std::uint16_t>(serialNo), netAdr);
        config.loader.restartNetAdr = 1;
        site[serialNo] = &addForTheImage(config);
    }
    using Addresses = std::map<int, std::pair<int, int>>;  // serial number: before, after
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        Addresses addresses;
    } cases[] = {
        {"--all", {"--all"}, {{1234, {5, 5}}, {1500, {6, 6}}}},
        {"a batch of --serial", {"--serial", "1234", "--serial", "1500"}, {{1234, {5, 5}}, {1500, {6, 6}}}},
        {"--address names another", {"--serial", "1500", "--address", "9"}, {{1500, {6, 9}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [serialNo, netAdr] : ownAddress) {
            site.at(serialNo)->config().netAdr = netAdr;
            site.at(serialNo)->config().fwMinor = 15;
        }
        std::vector<std::string> arguments{"update", "--image", image, "--yes", "--json", "--port", "COM1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

        const TrovexRun run = runTrovex(serial, arguments);

        EXPECT_EQ(run.status, 0) << run.out << run.err;
        Addresses reported;
        for (const std::string& line : linesOf(run.out)) {
            const nlohmann::json result = nlohmann::json::parse(line);
            if (result.contains("result"))
                reported[result["serial"]] = {result.value("address_before", 0), result.value("address_after", 0)};
        }
        EXPECT_EQ(reported, c.addresses);
        for (const auto& [serialNo, addresses] : c.addresses)
            EXPECT_EQ(site.at(serialNo)->config().netAdr, addresses.second) << serialNo;
    }
}

// The summary shows where each controller was and is; one its update did not reach is where it was.
TEST_F(WholeBusUpdate, SummaryShowsTheAddressesBeforeAndAfter) {
    sim::ControllerConfig restartsAt1 = siteController(1234, 5);
    restartsAt1.loader.restartNetAdr = 1;
    addForTheImage(restartsAt1);
    addForTheImage(siteController(1300, 6, 0x31, 2, 16));

    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(Lines(lines.end() - 3, lines.end()),
                ElementsAre("S/N   Old   New   Was at  Now at  Result                                   Time",
                            MatchesPattern("1234  2\\.15  2\\.16  5       5       Firmware program successfully "
                                           "completed  [0-9.]+ s"),
                            "1300  2.16  -     6       6       already at 2.16                          -"));
}

// A controller at a newer version than the image's is left out, unless downgrades are allowed.
TEST_F(WholeBusUpdate, NewerControllerIsLeftOutUnlessDowngradesAreAllowed) {
    addForTheImage(siteController(1234, 5, 0x31, 3, 0));
    const struct {
        std::vector<std::string> more;
        std::string planLine;
    } cases[] = {
        {{"--dry-run"}, "1234  5        0x31  3.0       newer than the image"},
        {{"--dry-run", "--allow-downgrade"}, "1234  5        0x31  3.0 → 2.16  update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planLine);
        const TrovexRun run = updateAll(c.more);

        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_THAT(linesOf(run.out), ::testing::Contains(c.planLine)) << run.out;
    }
}

// A bus where the scan finds nobody is not one that needs nothing: the port may be the wrong one.
TEST_F(WholeBusUpdate, BusWithNoControllerFails) {
    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.out).back(), "Scan completed.");
    EXPECT_EQ(run.err, "trovex: No controller found on COM1.\n");
}

// A controller left in its bootloader beside controllers running their firmware: the search
// cannot hear it, --bootloaders finds it, and it is planned and updated. Its new firmware starts
// at another address and is given back the one its bootloader answered at.
TEST_F(WholeBusUpdate, BootloaderBesideRunningControllersIsFoundAndUpdatedWithBootloaders) {
    addForTheImage(siteController(1234, 5));
    sim::ControllerConfig inItsLoader = siteController(1777, 9, 0x31, 1, 4);
    inItsLoader.loaderRunning = true;
    inItsLoader.loader.restartNetAdr = 1;
    sim::Controller& left = addForTheImage(inItsLoader);

    const TrovexRun withoutIt = updateAll({"--dry-run"});
    const TrovexRun run = updateAll({"--bootloaders", "--yes"});

    EXPECT_EQ(withoutIt.status, 0);
    EXPECT_THAT(linesOf(withoutIt.out), ::testing::Not(::testing::Contains(::testing::HasSubstr("1777"))));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines plan{"S/N   Address     Type  Firmware     Plan", "1234  5           0x31  2.15 → 2.16  update",
                     "1777  bootloader  0x31  1.4 → 2.16   update", "To update: 2 of 2 controllers."};
    EXPECT_EQ(linesFrom(linesOf(run.out), plan[0], plan.size()), plan) << run.out;
    EXPECT_FALSE(left.config().loaderRunning);
    EXPECT_EQ(left.config().fwMinor, 16);
    EXPECT_EQ(left.config().netAdr, 9);
    EXPECT_THAT(linesOf(run.out), ::testing::Contains(MatchesPattern("1777  1\\.4 +2\\.16 +- +9 +Firmware .*")))
        << run.out;
}

// Ctrl+C as 1234's update starts: its transfer runs to its end, through a block the loader has
// to be asked for again, and 1500 is not sent a thing.
TEST_F(WholeBusUpdate, CtrlCStopsAfterTheControllerBeingUpdated) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    addTheSite();
    site.at(1234)->config().loader.blockFaults = {{sim::BlockFault::Kind::truncated, 1, 1}};
    com1.attach<test::FrameListener>(sim::kFirmwareBaud, prog(1234), [](int timesHeard) {
        if (timesHeard == 1) std::raise(SIGINT);
    });

    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 1);
    const Lines lines = linesOf(run.out);
    EXPECT_THAT(lines, ::testing::Contains("Synchronization"));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_THAT(
        Lines(lines.end() - 8, lines.end() - 5),
        ElementsAre(MatchesPattern("S/N +Old +New +Was at +Now at +Result +Time"),
                    MatchesPattern("1234  2\\.15  2\\.16 +5 +5 +Firmware program successfully completed +[0-9.]+ s"),
                    MatchesPattern("1300  2\\.16  - +6 +6 +already at 2\\.16 +-")));
    EXPECT_THAT(lines[lines.size() - 5], MatchesPattern("1500  2\\.15  - +7 +7 +not updated: stopped +-"));
    EXPECT_EQ(run.err, "trovex: stopped by Ctrl+C: the controllers left are not updated\n");
    const auto writes = serial.writes();
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const auto& frame) { return frame.bytes == prog(1500); }),
              0);
}

// Ctrl+C during the scan ends it with "Scan breaking!": nothing is planned or sent after it.
TEST_F(WholeBusUpdate, ScanThatDoesNotCompletePlansNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    addTheSite();
    const Bytes firstWindow = GetPack(LinkMode::Normal, rqRange(0, 0x7FFF));
    com1.attach<test::FrameListener>(sim::kFirmwareBaud, firstWindow, [](int) { std::raise(SIGINT); });

    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.out).back(), "Scan breaking!");
    EXPECT_EQ(run.err, "trovex: the scan did not complete: nothing is planned\n");
    EXPECT_EQ(serial.writes().back().bytes, firstWindow);
}

// An image that is refused is bad usage, reported before the port is chosen.
TEST_F(WholeBusUpdate, RefusedImageIsBadUsageAndNothingIsSent) {
    addTheSite();

    const TrovexRun run = runTrovex(serial, {"update", "--image", notAnImage, "--all", "--yes"});

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "File \"" + notAnImage + "\" does not contain firmware!\n");
    EXPECT_TRUE(serial.wire().empty());
}

// A controller whose bootloader listens only in the loader link is found by the direct scan
// when the search finds nobody, planned whatever version it reports, and updated there.
TEST_F(WholeBusUpdate, BootloaderTheScanFoundIsUpdated) {
    sim::ControllerConfig inItsLoader = siteController(1777, 9, 0x31, 2, 16);
    inItsLoader.loaderRunning = true;
    addForTheImage(inItsLoader);

    const TrovexRun run = updateAll({"--yes"});

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = linesOf(run.out);
    EXPECT_THAT(lines, ::testing::Contains("Start direct scan..."));
    const Lines plan{"S/N   Address     Type  Firmware     Plan", "1777  bootloader  0x31  2.16 → 2.16  update",
                     "To update: 1 of 1 controllers."};
    EXPECT_EQ(linesFrom(lines, plan[0], plan.size()), plan) << run.out;
    EXPECT_THAT(lines.back(),
                MatchesPattern("1777  2\\.16  2\\.16  - +9 +Firmware program successfully completed +[0-9.]+ s"));
}

}  // namespace
}  // namespace trovex::cli
