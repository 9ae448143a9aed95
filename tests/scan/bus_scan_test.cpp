// Whole scans on the virtual bus: the lines, the stops, the endings.
#include "device/requests.h"
#include "scan/scan_requests.h"
#include "tests/scan/scan_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

// Fields not set here keep the values of standardController(), among them the type 0x3C and
// version 02.07 seen in the expected reports. Of the info lines, the scan reports the first: "Вход
// 1" appears below and "second line" does not.
sim::ControllerConfig controllerConfig(std::uint16_t serialNo, std::uint8_t netAdr, std::vector<std::string> infoLines,
                                       bool loaderRunning = false) {
    sim::ControllerConfig config = standardController();
    config.serialNo = serialNo;
    config.netAdr = netAdr;
    config.infoLines = std::move(infoLines);
    config.loaderRunning = loaderRunning;
    return config;
}

// notReadyAnswers is how many state requests the converter turns away before its list can be read,
// so 2 leads to three state requests in all.
sim::TorvoNetConfig torvoNetConfig(std::uint16_t serialNo, std::vector<sim::ControllerConfig> controllers,
                                   int notReadyAnswers = 0) {
    sim::TorvoNetConfig config;
    config.self.serialNo = serialNo;
    config.self.netAdr = 12;
    config.self.fwMajor = 1;
    // The report prints versions in hexadecimal, so 1 and 10 come out as "Version 01.0A".
    config.self.fwMinor = 10;
    config.controllers = std::move(controllers);
    config.notReadyAnswers = notReadyAnswers;
    return config;
}

using BehindTorvoNets = std::vector<std::optional<std::uint16_t>>;

// The Torvo-Net converter each device found is behind, in the order found.
BehindTorvoNets behindTorvoNets(const ScanOutcome& outcome) {
    // A device on the bus itself gives nullopt. Positions match outcome.found, so an expected list
    // needs one entry per device, in the order found.
    BehindTorvoNets behind;
    for (const FoundDevice& device : outcome.found)
        behind.push_back(device.behindTorvoNet ? std::optional(device.behindTorvoNet->value()) : std::nullopt);
    return behind;
}

// The controllers are added out of serial order, with the converter's number between theirs, so
// the expected order comes from the search and not from the set-up.
TEST(BusScan, ReportsTheBusThenTheSubNetworkAndCompletes) {
    ScanFixture world;
    world.addController(controllerConfig(4321, 7, {}));
    world.addController(controllerConfig(1234, 5, {"Вход 1", "second line"}));
    auto& torvoNet = world.addTorvoNet(torvoNetConfig(
        3000, {controllerConfig(5001, 1, {"North door"}), controllerConfig(5002, 2, {"not asked"}, true)}, 2));
    // A leftover line and the wrong link mode are planted here. The exact comparison of the log
    // and the check for LinkMode::Normal below then show that the scan clears the one and resets
    // the other.
    world.op.log = {"left from before"};
    world.bus.linkMode = LinkMode::Loader;

    const ScanOutcome outcome = world.runScan();

    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.portFailed);
    std::vector<std::uint16_t> found;
    for (const FoundDevice& device : outcome.found) found.push_back(device.serialNo.value());
    // The search walks the serial numbers upwards, giving 1234, 3000, 4321. The sub-network
    // follows once the bus is done, in the order of the converter's list.
    EXPECT_EQ(found, (std::vector<std::uint16_t>{1234, 3000, 4321, 5001, 5002}));
    EXPECT_EQ(outcome.found[0].infoLine, "Вход 1");
    EXPECT_EQ(outcome.found[0].info.NetAdr, 5);
    EXPECT_EQ(outcome.found[1].info.DevType, 0x27);
    // A controller without info lines yields nullopt, not an empty string.
    EXPECT_EQ(outcome.found[2].infoLine, std::nullopt);
    // 5002 runs its bootloader, so its info line is not fetched: "not asked" must be missing from
    // the log, and its report names no network address.
    EXPECT_TRUE(outcome.found[4].info.LoaderActive());
    EXPECT_EQ(behindTorvoNets(outcome), (BehindTorvoNets{std::nullopt, std::nullopt, std::nullopt, 3000, 3000}));
    EXPECT_EQ(world.op.log, (Lines{"Scanning started ...",
                                   " ",
                                   "#1 Network Address is \"5\". Serial number is \"1234\".",
                                   " Type = 0x3C Version 02.07",
                                   "   Вход 1",
                                   " ",
                                   "#2 Network Address is \"12\". Serial number is \"3000\".",
                                   " Type = 0x27 Version 01.0A",
                                   " ",
                                   "#3 Network Address is \"7\". Serial number is \"4321\".",
                                   " Type = 0x3C Version 02.07",
                                   " ",
                                   "#4 Network Address is \"1\". Serial number is \"5001\".",
                                   " Type = 0x3C Version 02.07",
                                   "   North door",
                                   " ",
                                   "#5 Active bootloader. Serial number is \"5002\".",
                                   " Type = 0x3C Version 02.07",
                                   "",
                                   "Scan completed."}));
    // The log file differs from the window's log: it also names the converter whose sub-network is
    // scanned, and it gives address 2 for 5002, where the window says "Active bootloader".
    EXPECT_EQ(
        world.op.logFile,
        (Lines{"Scanning started", "Detect: Type=0x3C NetAddr=5 S/N=1234.", "Detect: Type=0x27 NetAddr=12 S/N=3000.",
               "Detect: Type=0x3C NetAddr=7 S/N=4321.", "Scan Torvo-Net s/n 3000",
               "Detect: Type=0x3C NetAddr=1 S/N=5001.", "Detect: Type=0x3C NetAddr=2 S/N=5002.", "Scan completed."}));
    EXPECT_EQ(world.op.focusLogCount, 1);
    EXPECT_EQ(world.bus.linkMode, LinkMode::Normal);
    // The sub-network scan adds nothing to this count, though two more devices were asked there.
    EXPECT_EQ(world.op.processMessagesCount, 1 + static_cast<int>(world.rangeWindows().size()))
        << "once at the start and after every listen";

    // The list was not ready twice; each time the converter got 100 ms before it was asked again.
    EXPECT_EQ(torvoNet.stateRequests(), 3);
    std::vector<sim::SimDuration> stateAsked;
    // The writes are whole frames as sent, so the request has to be framed with normal() before it
    // can match.
    for (const auto& frame : world.serial.writes())
        if (frame.bytes == OperationFixture::normal(rqSubnetState(3000))) stateAsked.push_back(frame.at);
    // This has to be an ASSERT: with fewer than three entries the indexing below would read past
    // the end.
    ASSERT_EQ(stateAsked.size(), 3u);
    EXPECT_GE(stateAsked[2] - stateAsked[1], std::chrono::milliseconds(100));
}

TEST(BusScan, ConverterBehindAConverterIsScannedInItsTurn) {
    ScanFixture world;
    sim::TorvoNetConfig inner = torvoNetConfig(3100, {controllerConfig(5101, 3, {})});
    sim::TorvoNetConfig outer = torvoNetConfig(3000, {controllerConfig(5001, 1, {})});
    // push_back copies inner, so inner must be complete by now, and outer must have it before it
    // goes on the bus.
    outer.torvoNets.push_back(inner);
    world.addTorvoNet(outer);

    const ScanOutcome outcome = world.runScan();

    // The outer list is read to its end first: 5001 and 3100 are both reported before 3100's own
    // list is opened. The inner converter waits its turn and does not interrupt the list that
    // named it.
    EXPECT_EQ(world.op.logFile,
              (Lines{"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=3000.", "Scan Torvo-Net s/n 3000",
                     "Detect: Type=0x3C NetAddr=1 S/N=5001.", "Detect: Type=0x27 NetAddr=12 S/N=3100.",
                     "Scan Torvo-Net s/n 3100", "Detect: Type=0x3C NetAddr=3 S/N=5101.", "Scan completed."}));
    // Each is behind the converter whose list named it.
    EXPECT_EQ(behindTorvoNets(outcome), (BehindTorvoNets{std::nullopt, 3000, 3000, 3100}));
}

// A converter whose list names itself, or two whose lists name each other: every entry is
// reported as listed, and each converter's sub-network is scanned once.
TEST(BusScan, EachConvertersSubNetworkIsScannedOnce) {
    sim::TorvoNetConfig listsItself = torvoNetConfig(3000, {controllerConfig(5001, 1, {})});
    // The nested entry can have an empty list, because a converter met again is reported but not
    // scanned again.
    listsItself.torvoNets.push_back(torvoNetConfig(3000, {}));
    sim::TorvoNetConfig listsTheFirst = torvoNetConfig(3100, {});
    listsTheFirst.torvoNets.push_back(torvoNetConfig(3000, {}));
    // This makes the loop: 3000 lists 5001 and 3100, and 3100 lists 3000 again. The log file must
    // therefore detect 3000 twice and scan its sub-network once. Without that rule the scan would
    // go round forever.
    sim::TorvoNetConfig listEachOther = torvoNetConfig(3000, {controllerConfig(5001, 1, {})});
    listEachOther.torvoNets.push_back(listsTheFirst);
    const struct {
        const char* name;
        sim::TorvoNetConfig onTheBus;
        Lines logFile;
    } cases[] = {
        {"a converter that lists itself",
         listsItself,
         {"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=3000.", "Scan Torvo-Net s/n 3000",
          "Detect: Type=0x3C NetAddr=1 S/N=5001.", "Detect: Type=0x27 NetAddr=12 S/N=3000.", "Scan completed."}},
        {"two that list each other",
         listEachOther,
         {"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=3000.", "Scan Torvo-Net s/n 3000",
          "Detect: Type=0x3C NetAddr=1 S/N=5001.", "Detect: Type=0x27 NetAddr=12 S/N=3100.", "Scan Torvo-Net s/n 3100",
          "Detect: Type=0x27 NetAddr=12 S/N=3000.", "Scan completed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        world.addTorvoNet(c.onTheBus);

        world.runScan();

        EXPECT_EQ(world.op.logFile, c.logFile);
    }
}

// A stop requested by the time the scan tests for one is honoured there: at the first test after
// the listen, or before the direct scan's first address.
TEST(BusScan, StopIsHonouredAtTheFirstTestAfterItsRequest) {
    struct Case {
        const char* name;
        int stopAtMessages;  // the message processing that requests it; 0: before the scan starts
        std::size_t windowsAsked;
    };
    // Message processing 1 is at the start, 2 follows the first listen and 3 the second. A stop at
    // 0 or 1 is noticed after the first listen, so one window is still asked. A stop at 3 comes
    // after the window from 0 to 0x3FFF, hence two.
    const Case cases[] = {
        {"before the scan starts", 0, 1},
        {"at the scan's own message processing, before the port opens", 1, 1},
        {"after the search's first listen", 2, 1},
        {"after its second listen", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        // Serial 5 answers the first window, but the search needs many more to narrow down to it.
        // At each of these stops nothing has been found yet, which is why the direct scan comes
        // next.
        world.addControllerAt(5, 5);
        if (c.stopAtMessages == 0) world.stop.request();
        // The callback runs inside runScan() below and holds references to world and c, which both
        // last for the whole pass of the loop.
        world.op.onProcessMessages = [&] {
            if (world.op.processMessagesCount == c.stopAtMessages) world.stop.request();
        };

        const ScanOutcome outcome = world.runScan();

        EXPECT_FALSE(outcome.completed);
        EXPECT_FALSE(outcome.portFailed);
        EXPECT_TRUE(world.op.boxes.empty()) << "no second opening of the port";
        EXPECT_EQ(world.rangeWindows().size(), c.windowsAsked) << "the search ends at its next test";
        EXPECT_EQ(world.op.log, (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan breaking!"}))
            << "the direct scan still starts and ends at its first test, its progress line blank";
        EXPECT_EQ(world.op.logFile, (Lines{"Scanning started", "Start direct scan...", "Scan breaking!"}));
        // The direct scan works in the loader link, and breaking it off does not switch back. A
        // scan that completes with devices found ends in LinkMode::Normal instead.
        EXPECT_EQ(world.bus.linkMode, LinkMode::Loader);
    }
}

TEST(BusScan, StopAfterAConverterWasFoundStillAsksItsStateOnce) {
    ScanFixture world;
    // Three refusals would take four state requests if nothing stopped the scan, so the single
    // request expected below shows that the stop is tested before the wait for the list goes on.
    auto& torvoNet = world.addTorvoNet(torvoNetConfig(5, {controllerConfig(5001, 1, {})}, 3));
    world.op.onProcessMessages = [&] {
        // The first three log lines are the start line, a blank one and the "#1" line, so the
        // converter is already in the results when the stop comes. With a device found, no direct
        // scan follows.
        if (world.op.log.size() >= 3) world.stop.request();  // the converter's report is in
    };

    world.runScan();

    EXPECT_EQ(torvoNet.stateRequests(), 1);
    EXPECT_EQ(world.op.logFile, (Lines{"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=5.",
                                       "Scan Torvo-Net s/n 5", "Scan breaking!"}));
    EXPECT_EQ(world.op.log.back(), "Scan breaking!");
}

// The sub-network scan processes no messages: the stop comes from elsewhere (Ctrl+C, the window
// closing) while one of its requests is out, and ends it at its next test.
TEST(BusScan, StopDuringASubNetworkScanEndsItWithinOneRequest) {
    struct Case {
        const char* name;
        int notReadyAnswers;
        Bytes stoppedDuring;
        int timesAsked;
        int stateRequests;
    };
    // In the first row 1000 refusals keep the list from getting ready, and the stop comes as the
    // third state request is heard. In the second the list is ready at once, so one state request
    // is followed by entry 1, during which the stop comes.
    const Case cases[] = {
        {"while its list is not ready", 1000, rqSubnetState(3000), 3, 3},
        {"while an entry is asked", 0, rqSubnetEntry(3000, 1), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        auto& torvoNet = world.addTorvoNet(torvoNetConfig(3000, {controllerConfig(5001, 1, {})}, c.notReadyAnswers));
        // onHearing matches the framed bytes on the wire, while requests() further down returns
        // them without the frame. That is why normal() is used here and not in the comparison.
        world.onHearing(OperationFixture::normal(c.stoppedDuring), [&](int timesHeard) {
            if (timesHeard == c.timesAsked) world.stop.request();
        });

        const ScanOutcome outcome = world.runScan();

        EXPECT_FALSE(outcome.completed);
        EXPECT_EQ(torvoNet.stateRequests(), c.stateRequests);
        ASSERT_FALSE(world.requests().empty());
        EXPECT_EQ(world.requests().back(), c.stoppedDuring) << "nothing is asked after it";
        EXPECT_EQ(world.op.log.back(), "Scan breaking!");
        EXPECT_EQ(world.op.logFile, (Lines{"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=3000.",
                                           "Scan Torvo-Net s/n 3000", "Scan breaking!"}));
    }
}

TEST(BusScan, StopDuringTheDirectScanLeavesItsProgressLineBlank) {
    ScanFixture world;
    Lines progress;
    world.op.onProcessMessages = [&] {
        // The progress line is rewritten in place, so the final log cannot show the addresses
        // passed. They are collected here, at each message processing that finds a "Seek" line
        // last in the log.
        if (!world.op.lastLine().starts_with("Seek")) return;
        progress.push_back(world.op.lastLine());
        // The stop comes while address 3 is already shown but not yet asked. The scan tests for it
        // between the two, so address 2 gets its three requests and address 3 none.
        if (world.op.lastLine() == "Seek address - 3") world.stop.request();
    };

    world.runScan();

    EXPECT_EQ(progress, (Lines{"Seek address - 1", "Seek address - 2", "Seek address - 3"}));
    EXPECT_EQ(world.op.log, (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan breaking!"}));
    const std::vector<Bytes> requests = world.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), rqDevInfoNA(2)), 3);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), rqDevInfoNA(3)), 0);
}

// An absent port differs from one that fails later: portFailed stays false, the user gets a
// message box, and "Scanning started" appears in neither log, because it is written after the port
// has opened.
TEST(BusScan, ScanWhosePortDoesNotOpenBreaks) {
    ScanFixture world;
    world.port.setAbsent(true);

    const ScanOutcome outcome = world.runScan();

    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.portFailed) << "it never opened";
    ASSERT_EQ(world.op.boxes.size(), 1u);
    EXPECT_EQ(world.op.boxes[0].text, "Not possible to open a port \"COM1\"!");
    EXPECT_EQ(world.op.log, (Lines{"", "Scan breaking!"}));
    EXPECT_EQ(world.op.logFile, Lines{"Scan breaking!"});
}

TEST(BusScan, DirectScanWhosePortDoesNotReopenBreaks) {
    ScanFixture world;
    // Refusing just the loader speed lets the range search run at the firmware speed. It finds
    // nothing, so the port has to be reopened for the direct scan, and that fails before "Start
    // direct scan..." is written.
    world.port.refuseBaud(sim::kLoaderBaud);

    EXPECT_FALSE(world.runScan().completed);

    ASSERT_EQ(world.op.boxes.size(), 1u);
    EXPECT_EQ(world.op.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_EQ(world.op.log, (Lines{"Scanning started ...", "", "Scan breaking!"}));
}

// The adapter goes mid-scan: the first request that fails ends the scan with its ending.
TEST(BusScan, PortThatVanishesEndsTheScanAtTheFirstFailingRequest) {
    // The text expected in the log when the port fails. Each case has it in its tail, and it is
    // counted below to show that the failure is reported once.
    const std::string reason = "COM1: the device was disconnected";
    struct Case {
        const char* name;
        std::function<void(ScanFixture&)> setUp;
        // Runs at every message point; unplugs the port at the chosen one.
        std::function<void(ScanFixture&)> atMessages;
        // Compared with the last lines of the log alone, so a case need not spell out the reports
        // and progress that came before.
        Lines logTail;
        Bytes lastRequest;
        // Empty for the ordinary scan. The case that sets it repeats the direct scan's failure at
        // address 4, this time in the short first listen.
        std::optional<BootloaderSeek> seek{};
    };
    // The test for empty comes first because message processing also runs before the first
    // request, when back() would have nothing to return.
    const auto lastRequestIs = [](ScanFixture& world, const Bytes& request) {
        return !world.requests().empty() && world.requests().back() == request;
    };
    const Case cases[] = {
        {"during the quiet check",
         [](ScanFixture& world) { world.port.unplugAfter(3); },
         nullptr,
         {"Scanning started ...", reason, "", "Scan breaking!"},
         rqQuietLine()},
        {"during the search",
         [](ScanFixture& world) { world.addControllerAt(5, 5); },
         [](ScanFixture& world) {
             // The third message processing follows the listen on 0 to 0x3FFF. The port is gone
             // before the next window can be sent, so that range stays the last request.
             if (world.op.processMessagesCount == 3) world.port.unplug();
         },
         {"Scanning started ...", reason, "", "Scan breaking!"},
         rqRange(0, 0x3FFF)},
        {"during a report",
         [](ScanFixture& world) { world.addControllerAt(5, 5); },
         [&](ScanFixture& world) {
             // The window from 5 to 5 has just been answered, so the next request is the one for
             // the device's information. It still goes out, and the port fails while its reply is
             // awaited.
             if (lastRequestIs(world, rqRange(5, 5))) world.port.unplugAfter(1);
         },
         {"Scanning started ...", "Ex - Except", reason, "", "Scan breaking!"},
         rqDevInfoSN(5)},
        {"during the direct scan",
         nullptr,
         [](ScanFixture& world) {
             if (world.op.lastLine() == "Seek address - 4") world.port.unplugAfter(1);
         },
         {"Start direct scan...", "Seek address - 4", "Ex - Except", reason, "", "Scan breaking!"},
         rqDevInfoNA(4)},
        {"during the first listen of a seek of bootloaders",
         nullptr,
         [](ScanFixture& world) {
             if (world.op.lastLine() == "Seek address - 4") world.port.unplugAfter(1);
         },
         {"Start direct scan...", "Seek address - 4", "Ex - Except", reason, "", "Scan breaking!"},
         rqDevInfoNA(4),
         BootloaderSeek{}},
        {"during a sub-network scan",
         [](ScanFixture& world) {
             // Entries are numbered from 1, so the failure at entry 1 must leave the second
             // controller unasked.
             world.addTorvoNet(torvoNetConfig(5, {controllerConfig(5001, 1, {}), controllerConfig(5002, 2, {})}));
         },
         [&](ScanFixture& world) {
             // 37459 to 0xFFFF is the last window when a lone device has serial 5. Counting from
             // there makes the port fail in the sub-network scan and not earlier, in the search.
             if (lastRequestIs(world, rqRange(37459, 0xFFFF))) world.port.unplugAfter(6);
         },
         {" Type = 0x27 Version 01.0A", "Ex - Except", reason, "", "Scan breaking!"},
         rqSubnetEntry(5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        if (c.setUp) c.setUp(world);
        // The cases use nullptr where they have nothing to do, and calling an empty std::function
        // throws, so both hooks are tested before use.
        if (c.atMessages) world.op.onProcessMessages = [&] { c.atMessages(world); };

        const ScanOutcome outcome = scanBus(world.ctx, c.seek);

        EXPECT_FALSE(outcome.completed);
        EXPECT_TRUE(outcome.portFailed);
        const Lines& log = world.op.log;
        // Has to stop the test if it fails: with a log shorter than the tail, the iterator
        // computed below would point before its beginning.
        ASSERT_GE(log.size(), c.logTail.size());
        EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(c.logTail.size()), log.end()), c.logTail);
        EXPECT_EQ(std::count(log.begin(), log.end(), reason), 1);
        ASSERT_FALSE(world.requests().empty());
        EXPECT_EQ(world.requests().back(), c.lastRequest) << "nothing is sent after the failure";
        EXPECT_EQ(world.op.logFile.back(), "Scan breaking!");
    }
}

// The port fails in the first converter's sub-network scan: the second converter's is not begun.
TEST(BusScan, PortThatVanishesInTheFirstSubNetworkScanLeavesTheSecondUnbegun) {
    ScanFixture world;
    world.addTorvoNet(torvoNetConfig(5, {controllerConfig(5001, 1, {})}));
    world.addTorvoNet(torvoNetConfig(6, {controllerConfig(6001, 1, {})}));
    // Unplugs as the state request of converter 5 is heard, so the request is on record but its
    // reply is lost.
    world.onHearing(OperationFixture::normal(rqSubnetState(5)), [&](int) { world.port.unplug(); });

    const ScanOutcome outcome = world.runScan();

    EXPECT_TRUE(outcome.portFailed);
    // Both converters are reported by the search before either sub-network is begun, so 6 is
    // detected although "Scan Torvo-Net s/n 6" must not appear.
    EXPECT_EQ(world.op.logFile,
              (Lines{"Scanning started", "Detect: Type=0x27 NetAddr=12 S/N=5.", "Detect: Type=0x27 NetAddr=12 S/N=6.",
                     "Scan Torvo-Net s/n 5", "Scan breaking!"}));
    ASSERT_FALSE(world.requests().empty());
    EXPECT_EQ(world.requests().back(), rqSubnetState(5));
}

}  // namespace
}  // namespace trovex
