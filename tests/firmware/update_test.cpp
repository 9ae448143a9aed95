// The whole update against the simulated controller: its lines, its frames, its waits.
#include "firmware/update.h"

#include "device/requests.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "tests/firmware/update_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

// These lines are shared by the tests below. kCompleted is more than a log line: it is also the
// outcome's ending and the last entry of the log file.
const std::string kTypeLine = "Type Ctrl is 0x3C";
const std::string kVersionLine = "Version firmware is 2.7";
const std::string kStarted = "The device has started the process of updating";
const std::string kCompleted = "Firmware program successfully completed";
const std::string kWaiting = "Waiting for startup of the new firmware...";
const std::string kRunning = "Firmware started successfully.";

sim::SimDuration gap(const WireFrame& from, const WireFrame& to) { return to.at - from.at; }

// Follows one update from start to end. The controller starts in its firmware, so the tool checks
// the device, sends PROG, checks again and sends PROG once more before the transfer.
TEST(FirmwareUpdate, UpdatesAControllerRunningItsFirmware) {
    UpdateFixture world;

    const UpdateOutcome outcome = world.update();

    // Only the last progress line stays in the log, because each one replaces the one before it.
    EXPECT_THAT(world.op.log, ElementsAre(kTypeLine, kVersionLine, "Loader Firmware - activated", kStarted,
                                          "Progress - 100%", kCompleted, kWaiting, kRunning));
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.ending, kCompleted);
    EXPECT_FALSE(outcome.portFailed);
    ASSERT_TRUE(outcome.device.has_value());
    EXPECT_EQ(outcome.device->FwMajor, 2);  // as the version line shows it, before the update
    EXPECT_EQ(outcome.device->FwMinor, 7);
    EXPECT_THAT(world.op.logFile, ElementsAre("Upload firmware to S/N=4660", kCompleted));
    EXPECT_EQ(world.op.processMessagesCount, 1);
    EXPECT_TRUE(world.op.boxes.empty());

    // The file name message has the same header as a block, with serial 0x1234 sent as 34 12, but
    // 0x02 where a block has 0x01. Only the name is sent, without the folders of kImagePath.
    const Bytes name = {0x20, 0x34, 0x12, 0xFE, 0x02, 'd', 'o', 'o', 'r', '-', '2', '.', '8', '.', 'r', 'o', 'm'};
    const auto N = ControllerFixture::normal;
    // The 600-byte payload goes out as 255 + 255 + 90 bytes at offsets 0, 255 and 510. The address
    // query comes last and nothing follows it, since the controller already has the address 5 that
    // the fixture asks for.
    EXPECT_THAT(world.written(), ElementsAre(N(rqDevInfoSN(kSerialNo)), N(UpdateFixture::keyword("PROG")),
                                             N(rqDevInfoSN(kSerialNo)), N(UpdateFixture::keyword("PROG")),
                                             N(UpdateFixture::keyword("NEXT")), N(UpdateFixture::keyword("NEXT")),
                                             N(world.blockAnswer(0, 255)), N(world.blockAnswer(255, 255)),
                                             N(world.blockAnswer(510, 90)), N(name), N(rqGetNetAdr(kSerialNo))))
        << world.serial.dumpWire();
    EXPECT_THAT(world.writtenBauds(), ::testing::Each(19200u));

    // The pauses the procedure makes: after the activating PROG, at the wait request, after the end report.
    const auto writes = world.serial.writes();
    // The gaps below index up to writes[10], so a shorter list has to stop the test here.
    ASSERT_EQ(writes.size(), 11u);
    // The lower bound is the pause itself; the 20 ms above it leave room for the exchange around
    // it.
    EXPECT_GE(gap(writes[1], writes[2]), milliseconds(100));
    EXPECT_LT(gap(writes[1], writes[2]), milliseconds(120));
    EXPECT_GE(gap(writes[4], writes[5]), milliseconds(120));
    EXPECT_LT(gap(writes[4], writes[5]), milliseconds(140));
    // The simulated loader needs 500 ms to restart, so after this pause of a second a single
    // address query is enough.
    EXPECT_GE(gap(writes[9], writes[10]), milliseconds(1000));
    EXPECT_LT(gap(writes[9], writes[10]), milliseconds(1020));

    // Compares what arrived at the controller, not only what the tool wrote: the three blocks
    // together are the whole payload.
    EXPECT_THAT(world.controller->bootloader().blocksReceived(),
                ElementsAre(Bytes(world.payload.begin(), world.payload.begin() + 255),
                            Bytes(world.payload.begin() + 255, world.payload.begin() + 510),
                            Bytes(world.payload.begin() + 510, world.payload.end())));
    // The simulation updates its own configuration, so this tells that the controller has left its
    // loader.
    EXPECT_FALSE(world.config().loaderRunning);
    EXPECT_EQ(world.bus.linkMode, LinkMode::Normal);
}

TEST(FirmwareUpdate, ProgressLineMovesInPlaceInsideUpdateBrackets) {
    UpdateFixture world;

    world.update();

    std::vector<std::string> progress;
    // The shown list keeps every text as it appeared, including the progress lines that the log
    // has already replaced.
    for (const auto& shown : world.op.shown) {
        if (shown.text.starts_with("Progress")) {
            progress.push_back(shown.text);
            if (shown.text != "Progress - 100%") {
                EXPECT_EQ(shown.updateDepth, 1) << shown.text;
            }
        }
    }
    // Percentages are rounded down: 255 of 600 is 42.5 and shows as 42, and 510 of 600 is exactly
    // 85. Each line is shown before its block is sent, so the first is 0%.
    EXPECT_THAT(progress, ElementsAre("Progress - 0%", "Progress - 42%", "Progress - 85%", "Progress - 100%"));
    // Every update bracket that was opened must be closed again by the end.
    EXPECT_EQ(world.op.updateDepth, 0);
}

// A controller whose loader already runs is found in the loader link and gets "PROG" once;
// the firmware it starts keeps that link, where the restart wait finds it.
TEST(FirmwareUpdate, ControllerAlreadyInItsLoaderGetsProgOnce) {
    UpdateFixture world;
    world.config().loaderRunning = true;

    world.update();

    EXPECT_THAT(world.op.log, ElementsAre(kTypeLine, kVersionLine, "Active firmware loader.", kStarted,
                                          "Progress - 100%", kCompleted, kWaiting, kRunning));
    // The same PROG message is framed differently in each link, so counting both forms shows the
    // link it went through as well as how often it was sent.
    const auto L = ControllerFixture::loader;
    const auto writes = world.written();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), L(UpdateFixture::keyword("PROG"))), 1);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), ControllerFixture::normal(UpdateFixture::keyword("PROG"))), 0);
    EXPECT_EQ(world.bus.linkMode, LinkMode::Loader);
    EXPECT_FALSE(world.config().loaderRunning);
}

// The first PROG makes the running firmware start its loader; the second goes to that loader after
// the repeated device check.
TEST(FirmwareUpdate, ControllerInItsFirmwareGetsProgTwice) {
    UpdateFixture world;

    world.update();

    const auto writes = world.written();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), ControllerFixture::normal(UpdateFixture::keyword("PROG"))), 2);
}

// A stop is looked at only where the loader's reply cannot be used, never inside a block: a
// transfer without such a reply runs to its end, and one with it ends there.
TEST(FirmwareUpdate, StopIsHonouredOnlyWhereAReplyCannotBeUsed) {
    struct Case {
        const char* name;
        std::vector<sim::BlockFault> faults;
        Lines tail;
    };
    // In the second case the tail stays at 0%, since 42% would be shown only with the answer to a
    // usable second block request.
    const Case cases[] = {
        {"every request sound", {}, {kCompleted, kWaiting, kRunning}},
        {"the second block request truncated",
         {{sim::BlockFault::Kind::truncated, 1, 1}},
         {"Progress - 0%", "Wrong answer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture world;
        world.loader().blockFaults = c.faults;
        // The stop is already pending when the update begins, so a check anywhere in the sound
        // transfer would cut it short.
        world.stop.request();

        world.update();

        const auto& log = world.op.log;
        // Guards the iterator arithmetic below, which would step before the start of a log shorter
        // than the tail.
        ASSERT_GE(log.size(), c.tail.size());
        EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(c.tail.size()), log.end()), c.tail);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Synchronization"), 0);
    }
}

// The port fails before any exchange, so the log stays empty and the outcome's ending repeats the
// text of the box.
TEST(FirmwareUpdate, PortThatWillNotOpenEndsWithItsBoxAlone) {
    UpdateFixture world;
    world.port.setAbsent(true);

    const UpdateOutcome outcome = world.update();

    ASSERT_EQ(world.op.boxes.size(), 1u);
    EXPECT_EQ(world.op.boxes[0].text, "Not possible to open a port \"COM1\"!");
    EXPECT_EQ(outcome.ending, world.op.boxes[0].text);
    EXPECT_TRUE(world.op.log.empty());
}

// The loader link needs 256000 baud; a port that cannot do it ends the update at the reopening.
TEST(FirmwareUpdate, ReopeningThatFailsEndsWithItsBoxAlone) {
    UpdateFixture world;
    world.config().loaderRunning = true;
    // Only the loader link's speed is refused. The first opening at the normal link's speed still
    // works, and the failure comes when the tool switches links.
    world.port.refuseBaud(256000);

    const UpdateOutcome outcome = world.update();

    ASSERT_EQ(world.op.boxes.size(), 1u);
    EXPECT_EQ(world.op.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_EQ(outcome.ending, world.op.boxes[0].text);
    EXPECT_TRUE(world.op.log.empty());
    // Three frames go out before the reopening fails, and none can follow it.
    EXPECT_EQ(world.written().size(), 3u);
    // The bus already stands in loader mode although the port refused that link's speed; the
    // failure does not set it back.
    EXPECT_EQ(world.bus.linkMode, LinkMode::Loader);
}

}  // namespace
}  // namespace trovex
