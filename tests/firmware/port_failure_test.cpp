// A converter unplugged at any point of an update.
#include "firmware/update.h"

#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "tests/firmware/scripted_loader.h"
#include "tests/firmware/update_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace trovex {
namespace {

using ::testing::ElementsAre;

const std::string kReason = "COM1: the device was disconnected";

// Wherever the port goes, the update ends at once: the reason once, then "Wrong answer"; or,
// when the port goes just before a reopening, with the opening's box alone. Nothing escapes, the
// port is closed (the fixture checks), and no loop goes on sending. Each run pulls the plug one
// I/O call later, until the update has made all its calls before it.
TEST(FirmwareUpdatePortFailure, UnpluggedConverterEndsTheUpdateAtOnce) {
    for (const bool loaderRunning : {false, true}) {
        bool ranThrough = false;
        for (int ioCalls = 1; !ranThrough && ioCalls < 1000; ++ioCalls) {
            SCOPED_TRACE("unplugged after " + std::to_string(ioCalls) + " I/O calls" +
                         (loaderRunning ? ", loader running" : ""));
            UpdateFixture world;
            world.config().loaderRunning = loaderRunning;
            world.port.unplugAfter(ioCalls);

            UpdateOutcome outcome;
            ASSERT_NO_THROW(outcome = world.update());

            EXPECT_LT(world.serial.elapsed(), std::chrono::seconds(10));
            ranThrough = outcome.succeeded() && !outcome.portFailed;
            if (ranThrough) break;
            const auto& log = world.op.log;
            const auto& boxes = world.op.boxes;
            if (!boxes.empty()) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "Not possible to open a port \"COM1\"!");
                EXPECT_EQ(outcome.ending, boxes[0].text);
                EXPECT_FALSE(outcome.portFailed);
                continue;
            }
            EXPECT_TRUE(outcome.portFailed);
            EXPECT_FALSE(outcome.succeeded());
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log.back(), "Wrong answer");
            EXPECT_EQ(log[log.size() - 2], kReason);
            EXPECT_EQ(std::count(log.begin(), log.end(), kReason), 1);
            EXPECT_LE(std::count(log.begin(), log.end(), "Ex - Except"), 1);
        }
        EXPECT_TRUE(ranThrough) << "the update never got through with the plug pulled late enough";
    }
}

// The port goes on the "NEXT" that answers an unusable reply: no "Synchronization", for the
// loader was never asked; the reason, then the ending.
TEST(FirmwareUpdatePortFailure, PortFailingOnNextAfterAnUnusableReplyEndsWithoutSynchronization) {
    ScriptedUpdate world;
    world.bus.linkMode = LinkMode::Loader;
    world.reply(world.loader, deviceInfoReply(0x80, 5, kSerialNo));
    world.reply(world.loader, ScriptedUpdate::message({0x33}));  // a request the tool does not know
    world.loader.onWrite = [&world](const Bytes& write) {
        if (loader_frame::decodeRequest(write) == UpdateFixture::keyword("NEXT")) world.port.unplug();
    };

    const UpdateOutcome outcome = world.update();

    EXPECT_THAT(world.op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Active firmware loader.",
                                          "Ex - Except", kReason, "Wrong answer"));
    EXPECT_TRUE(outcome.portFailed);
    EXPECT_EQ(outcome.ending, "Wrong answer");
}

}  // namespace
}  // namespace trovex
