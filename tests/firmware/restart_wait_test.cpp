// After the end report: the wait for the new firmware, and the address it gets back.
#include "firmware/update.h"

#include "device/requests.h"
#include "tests/firmware/update_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

const std::string kWaiting = "Waiting for startup of the new firmware...";
const std::string kRunning = "Firmware started successfully.";
const std::string kNotFound = "Not found running firmware. Try restarting the device.";
const std::string kDoorOpened = "Sent command - \"open door\".";

std::vector<WireFrame> polls(const UpdateFixture& world) {
    std::vector<WireFrame> polls;
    for (const auto& frame : world.serial.writes())
        if (frame.bytes == ControllerFixture::normal(rqGetNetAdr(kSerialNo))) polls.push_back(frame);
    return polls;
}

Lines tailOf(const Lines& log, std::size_t count) {
    return Lines(log.end() - static_cast<std::ptrdiff_t>(std::min(count, log.size())), log.end());
}

TEST(FirmwareUpdateRestart, OnlyASixByteReplyShowsTheNewFirmware) {
    struct Case {
        std::size_t replyLength;
        std::size_t polls;
        std::string last;
    };
    const Case cases[] = {{5, 21, kNotFound}, {6, 1, kRunning}, {7, 21, kNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.replyLength) + " bytes");
        UpdateFixture world;
        Bytes reply{0x20, 0x34, 0x12, 0xF0, 0x01, 0x05, 0x00};
        reply.resize(c.replyLength);
        world.controller->overrideReply(sim::ControllerRequest::rqGetNetAdr, reply);

        const UpdateOutcome outcome = world.update();

        EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kWaiting, c.last}));
        EXPECT_EQ(outcome.endStatus, 0);
        EXPECT_EQ(outcome.succeeded(), c.last == kRunning);
        EXPECT_EQ(outcome.ending, c.last == kRunning ? "Firmware program successfully completed" : c.last);
        const auto sent = polls(world);
        ASSERT_EQ(sent.size(), c.polls);
        for (std::size_t i = 1; i < sent.size(); ++i) {
            EXPECT_GE(sent[i].at - sent[i - 1].at, std::chrono::milliseconds(200));
            EXPECT_LT(sent[i].at - sent[i - 1].at, std::chrono::milliseconds(220));
        }
    }
}

// A controller that never comes back: 21 polls of three attempts each, 200 ms apart.
TEST(FirmwareUpdateRestart, ControllerThatNeverComesBackIsReportedAfter21Polls) {
    UpdateFixture world;
    world.loader().restartMs = 600'000;

    world.update();

    EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kWaiting, kNotFound}));
    const auto sent = polls(world);
    ASSERT_EQ(sent.size(), 63u);
    EXPECT_GE(sent.back().at - sent.front().at, std::chrono::milliseconds(20 * (3 * 600 + 200) + 2 * 600));
}

// The address in seNetAdr goes back to the restarted controller, when it is one a controller can have.
TEST(FirmwareUpdateRestart, AddressIsRestoredOnlyWhenTheFieldHoldsOneToBeGiven) {
    struct Case {
        int field;
        std::uint8_t restartedAt;
        bool restored;
    };
    const Case cases[] = {{5, 12, true},   {1, 12, true},  {254, 12, true},
                          {12, 12, false}, {0, 12, false}, {255, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + ", restarted at " + std::to_string(c.restartedAt));
        UpdateFixture world;
        world.loader().restartNetAdr = c.restartedAt;
        world.netAdr = c.field;

        world.update();

        const auto written = world.written();
        ASSERT_GE(written.size(), 2u);
        if (c.restored) {
            const auto field = static_cast<std::uint8_t>(c.field);
            EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kRunning, kDoorOpened}));
            EXPECT_EQ(std::vector<Bytes>(written.end() - 2, written.end()),
                      (std::vector<Bytes>{ControllerFixture::normal(rqSetNetAdr(kSerialNo, field)),
                                          ControllerFixture::normal(rqOpenDoor(field))}));
            EXPECT_EQ(world.config().netAdr, c.field);
            EXPECT_EQ(world.controller->doorOpenings(), 1);
        } else {
            EXPECT_EQ(tailOf(world.op.log, 1), Lines{kRunning});
            EXPECT_EQ(written.back(), ControllerFixture::normal(rqGetNetAdr(kSerialNo)));
            EXPECT_EQ(world.config().netAdr, c.restartedAt);
            EXPECT_EQ(world.controller->doorOpenings(), 0);
        }
    }
}

}  // namespace
}  // namespace trovex
