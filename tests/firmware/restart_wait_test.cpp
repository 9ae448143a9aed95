// After the end report: the wait for the new firmware, and the address it gets back.
#include "firmware/update.h"

#include "device/requests.h"
#include "tests/firmware/update_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

const std::string kWaiting = "Waiting for startup of the new firmware...";
const std::string kRunning = "Firmware started successfully.";
const std::string kNotFound = "Not found running firmware. Try restarting the device.";
const std::string kDoorOpened = "Sent command - \"open door\".";

// Collects frames on the wire, not polls as the update counts them: a poll that gets no answer is
// repeated and appears here once per attempt. The times kept in the frames let the tests measure
// the gaps.
std::vector<WireFrame> polls(const UpdateFixture& world) {
    std::vector<WireFrame> polls;
    for (const auto& frame : world.serial.writes())
        if (frame.bytes == ControllerFixture::normal(rqGetNetAdr(kSerialNo))) polls.push_back(frame);
    return polls;
}

// A log shorter than count comes back whole, so the comparison fails with the lines shown instead
// of stepping before the log's beginning.
Lines tailOf(const Lines& log, std::size_t count) {
    return Lines(log.end() - static_cast<std::ptrdiff_t>(std::min(count, log.size())), log.end());
}

// The reply's length decides: one byte fewer or more counts as no running firmware, and the
// polling goes on until its 21 polls are used up.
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
        // The longest of the three replies; the resize below cuts it to its first 5 or 6 bytes, or
        // leaves all 7.
        Bytes reply{0x20, 0x34, 0x12, 0xF0, 0x01, 0x05, 0x00};
        reply.resize(c.replyLength);
        world.controller->overrideReply(sim::ControllerRequest::rqGetNetAdr, reply);

        const UpdateOutcome outcome = world.update();

        EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kWaiting, c.last}));
        // The loader's end report was good in all three cases. Success also needs the new firmware
        // to be found, so status 0 alone does not make succeeded() true.
        EXPECT_EQ(outcome.endStatus, 0);
        EXPECT_EQ(outcome.succeeded(), c.last == kRunning);
        EXPECT_EQ(outcome.ending, c.last == kRunning ? "Firmware program successfully completed" : c.last);
        const auto sent = polls(world);
        ASSERT_EQ(sent.size(), c.polls);
        // Every poll is answered here, so each is a single frame and neighbouring frames are
        // neighbouring polls. The upper limit leaves less than 20 ms for the exchange beyond the
        // 200 ms pause. With one poll there is no gap to check.
        for (std::size_t i = 1; i < sent.size(); ++i) {
            EXPECT_GE(sent[i].at - sent[i - 1].at, std::chrono::milliseconds(200));
            EXPECT_LT(sent[i].at - sent[i - 1].at, std::chrono::milliseconds(220));
        }
    }
}

// A controller that never comes back: 21 polls of three attempts each, 200 ms apart.
TEST(FirmwareUpdateRestart, ControllerThatNeverComesBackIsReportedAfter21Polls) {
    UpdateFixture world;
    // Ten minutes, far longer than the 21 polls last at about 2 s each, so the controller stays
    // silent for all of them.
    world.loader().restartMs = 600'000;

    world.update();

    EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kWaiting, kNotFound}));
    const auto sent = polls(world);
    // 21 polls of three attempts each: 21 * 3 = 63 frames.
    ASSERT_EQ(sent.size(), 63u);
    // From the first frame to the last lie 20 whole polls of 3 * 600 + 200 = 2000 ms, then two
    // attempts of 600 ms before the last poll's third frame: 40000 + 1200 = 41200 ms.
    EXPECT_GE(sent.back().at - sent.front().at, std::chrono::milliseconds(20 * (3 * 600 + 200) + 2 * 600));
}

// The address in seNetAdr goes back to the restarted controller, when it is one a controller can have.
TEST(FirmwareUpdateRestart, AddressIsRestoredOnlyWhenTheFieldHoldsOneToBeGiven) {
    struct Case {
        int field;
        std::uint8_t restartedAt;
        bool restored;
    };
    // The restarted controller answers at 12. The fields 1 and 254 are the ends of the range that
    // is restored, with 0 and 255 just outside it; a field of 12 has nothing to change.
    const Case cases[] = {{5, 12, true},   {1, 12, true},  {254, 12, true},
                          {12, 12, false}, {0, 12, false}, {255, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + ", restarted at " + std::to_string(c.restartedAt));
        UpdateFixture world;
        world.loader().restartNetAdr = c.restartedAt;
        world.addressAfter = AddressAfterUpdate::named(static_cast<std::uint8_t>(c.field));

        const UpdateOutcome outcome = world.update();

        EXPECT_EQ(outcome.netAdrBefore, 5);
        EXPECT_EQ(outcome.netAdrAfter, c.restored ? c.field : c.restartedAt);
        const auto written = world.written();
        // Stops the test before the iterators below reach two entries back from the end.
        ASSERT_GE(written.size(), 2u);
        if (c.restored) {
            const auto field = static_cast<std::uint8_t>(c.field);
            EXPECT_EQ(tailOf(world.op.log, 2), (Lines{kRunning, kDoorOpened}));
            // The order matters: the door command is addressed to the new address, so it can only
            // work once the address has been set.
            EXPECT_EQ(std::vector<Bytes>(written.end() - 2, written.end()),
                      (std::vector<Bytes>{ControllerFixture::normal(rqSetNetAdr(kSerialNo, field)),
                                          ControllerFixture::normal(rqOpenDoor(field))}));
            EXPECT_EQ(world.config().netAdr, c.field);
            EXPECT_EQ(world.controller->doorOpenings(), 1);
        } else {
            EXPECT_EQ(tailOf(world.op.log, 1), Lines{kRunning});
            // The poll that found the controller is the last thing sent: neither an address change
            // nor a door command follows it.
            EXPECT_EQ(written.back(), ControllerFixture::normal(rqGetNetAdr(kSerialNo)));
            EXPECT_EQ(world.config().netAdr, c.restartedAt);
            EXPECT_EQ(world.controller->doorOpenings(), 0);
        }
    }
}

// The console gives the restarted controller back the address its firmware answered at in the
// device check; a bootloader's answer names none. The outcome tells where it was and where it is.
TEST(FirmwareUpdateRestart, AddressAsBeforeIsTheOneTheDeviceCheckFound) {
    const auto nothing = [](UpdateFixture&) {};
    struct Case {
        const char* name;
        std::function<void(UpdateFixture&)> arrange;
        // Empty means the controller restarts at the address it had, 5.
        std::optional<std::uint8_t> restartedAt;
        // Empty when the device check met the bootloader, which leaves no address to restore.
        std::optional<std::uint8_t> before;
        // What the outcome claims, empty when the address is not known; endsAt is where the
        // controller really is. The two differ in the last case.
        std::optional<std::uint8_t> after;
        std::uint8_t endsAt;
        bool succeeded = true;
    };
    const Case cases[] = {
        {"its firmware ran at 5, the new one starts at 1", nothing, 1, 5, 5, 5},
        {"the new firmware starts where the old one ran", nothing, std::nullopt, 5, 5, 5},
        {"its bootloader ran: no address to give back",
         [](UpdateFixture& world) { world.config().loaderRunning = true; }, 1, std::nullopt, 1, 1},
        // It may still answer at 1, another controller's address perhaps: not a success.
        {"the address change is not confirmed: where it answers is not known",
         [](UpdateFixture& world) {
             world.controller->overrideReply(sim::ControllerRequest::rqSetNetAdr, std::nullopt);
         },
         1, 5, std::nullopt, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture world;
        world.loader().restartNetAdr = c.restartedAt;
        world.addressAfter = AddressAfterUpdate::asBefore();
        // Runs after the common setup, so a case can still change it, and before the update
        // starts.
        c.arrange(world);

        const UpdateOutcome outcome = world.update();

        // Holds in every case, even where succeeded() is false: an unconfirmed address change
        // spoils the success, not the finding that the new firmware runs.
        EXPECT_TRUE(outcome.firmwareRuns());
        EXPECT_EQ(outcome.succeeded(), c.succeeded);
        EXPECT_EQ(outcome.restartedAt, c.restartedAt.value_or(5));
        EXPECT_EQ(outcome.netAdrBefore, c.before);
        EXPECT_EQ(outcome.netAdrAfter, c.after);
        EXPECT_EQ(world.config().netAdr, c.endsAt);
        const auto written = world.written();
        // Asks only whether the frame was sent at all, because an unconfirmed change may be sent
        // more than once.
        const bool restoreSent =
            std::count(written.begin(), written.end(), ControllerFixture::normal(rqSetNetAdr(kSerialNo, 5))) > 0;
        // Both are tests for a value being present, not for its size. Without an address from
        // before there is nothing to give back; without a new one the controller is already at 5.
        EXPECT_EQ(restoreSent, c.before && c.restartedAt);
    }
}

}  // namespace
}  // namespace trovex
