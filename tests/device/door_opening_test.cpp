#include "device/door_opening.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"

#include <gmock/gmock.h>

namespace trovex {
namespace {

using ::testing::ElementsAre;

class DoorOpening : public ::testing::Test, public ControllerFixture {
protected:
    void SetUp() override { window.setNetAdr(5); }
};

TEST_F(DoorOpening, SendsTheCommandOnce) {
    auto& controller = addController(standardController());
    std::vector<std::string> logAtMessages;
    window.onProcessMessages = [&] { logAtMessages = window.log; };

    EXPECT_TRUE(openDoor(ctx));

    EXPECT_EQ(controller.doorOpenings(), 1);
    EXPECT_THAT(written(), ElementsAre(normal(rqOpenDoor(5))));
    EXPECT_THAT(window.log, ElementsAre("Identify ...", "Sent command - \"open door\"."));
    EXPECT_EQ(window.processMessagesCount, 1);
    EXPECT_THAT(logAtMessages, ElementsAre("Identify ..."));
    EXPECT_TRUE(window.logFile.empty());
}

TEST_F(DoorOpening, ReportsTheCommandSentEvenWithoutAnAnswer) {
    EXPECT_TRUE(openDoor(ctx));

    EXPECT_THAT(written(), ElementsAre(normal(rqOpenDoor(5)), normal(rqOpenDoor(5)), normal(rqOpenDoor(5))));
    EXPECT_THAT(window.log, ElementsAre("Identify ...", "Sent command - \"open door\"."));
    EXPECT_EQ(state.oComMode, cmNormal);
}

TEST_F(DoorOpening, KeepsTheLoaderModeAnEarlierOperationLeft) {
    state.oComMode = cmLoader;

    openDoor(ctx);

    EXPECT_EQ(state.oComMode, cmLoader);
    EXPECT_THAT(written(), ElementsAre(loader(rqOpenDoor(5)), loader(rqOpenDoor(5)), loader(rqOpenDoor(5))));
    EXPECT_THAT(writtenBauds(), ::testing::Each(sim::kLoaderBaud));
}

}  // namespace
}  // namespace trovex
