/*
 * Checks the open-door command: how often it is sent, what the log and the outcome say, and which
 * link mode frames it. An answer ends the sending, while silence leads to three sends in all. The
 * log reads the same in both cases, so only the outcome tells them apart.
 */
#include "device/door_opening.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"

#include <gmock/gmock.h>

namespace trovex {
namespace {

using ::testing::ElementsAre;

class DoorOpening : public ::testing::Test, public ControllerFixture {};

TEST_F(DoorOpening, SendsTheCommandOnce) {
    auto& controller = addController(standardController());
    std::vector<std::string> logAtMessages;
    // Copies the log while messages are processed, to show that the first line is already there
    // and the second is not.
    op.onProcessMessages = [&] { logAtMessages = op.log; };

    EXPECT_EQ(openDoor(ctx, 5), DoorOutcome::Answered);

    EXPECT_EQ(controller.doorOpenings(), 1);
    EXPECT_THAT(written(), ElementsAre(normal(rqOpenDoor(5))));
    EXPECT_THAT(op.log, ElementsAre("Identify ...", "Sent command - \"open door\"."));
    EXPECT_EQ(op.processMessagesCount, 1);
    EXPECT_THAT(logAtMessages, ElementsAre("Identify ..."));
    EXPECT_TRUE(op.logFile.empty());
}

// The window's line stays; the outcome tells the console that nobody answered.
TEST_F(DoorOpening, ReportsTheCommandSentEvenWithoutAnAnswer) {
    EXPECT_EQ(openDoor(ctx, 5), DoorOutcome::Unanswered);

    EXPECT_THAT(written(), ElementsAre(normal(rqOpenDoor(5)), normal(rqOpenDoor(5)), normal(rqOpenDoor(5))));
    EXPECT_THAT(op.log, ElementsAre("Identify ...", "Sent command - \"open door\"."));
    EXPECT_EQ(bus.linkMode, LinkMode::Normal);
}

TEST_F(DoorOpening, KeepsTheLoaderModeAnEarlierOperationLeft) {
    // The mode belongs to the bus and outlasts an operation, so it decides both the framing and
    // the baud rate here.
    bus.linkMode = LinkMode::Loader;

    EXPECT_EQ(openDoor(ctx, 5), DoorOutcome::Unanswered);

    EXPECT_EQ(bus.linkMode, LinkMode::Loader);
    EXPECT_THAT(written(), ElementsAre(loader(rqOpenDoor(5)), loader(rqOpenDoor(5)), loader(rqOpenDoor(5))));
    EXPECT_THAT(writtenBauds(), ::testing::Each(sim::kLoaderBaud));
}

}  // namespace
}  // namespace trovex
