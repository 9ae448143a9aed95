/*
 * Runs checkNetAddr for address 5 against a simulated controller and checks what it leaves behind:
 * the lines in op.log and op.logFile, the report, the link mode, and the frames on the wire with
 * their baud and timing. The fixture supplies the context and the simulated bus, so a test first
 * adds its controller or fault, then makes the call and reads the recorded state. Overridden
 * replies lead the query into its paths for short or unusual data.
 */
#include "device/query_by_address.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"

#include <gmock/gmock.h>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QueryByAddress : public ::testing::Test, public ControllerFixture {
protected:
    // The stale entry proves that the query clears the log itself: the exact comparisons of op.log
    // would fail if it were still there.
    void SetUp() override { op.log = {"earlier"}; }
};

TEST_F(QueryByAddress, ReportsTheControllerAndItsInformationLines) {
    auto config = standardController();
    // With this mode the configuration reply reads as wiegand, which adds the mode line to the
    // log.
    config.devMode = 0x11;
    config.infoLines = {"Door A", "Дверь Б"};
    addController(config);
    std::vector<std::vector<std::string>> logAtMessages;
    std::vector<std::size_t> writesAtMessages;
    // Each time the query lets messages through, this records the log and the number of frames
    // sent so far, which fixes the order of display and traffic.
    op.onProcessMessages = [&] {
        logAtMessages.push_back(op.log);
        writesAtMessages.push_back(serial.writes().size());
    };

    const auto report = checkNetAddr(ctx, 5);

    // "Checking ..." is gone by now: the log is emptied a second time once the controller has
    // answered.
    EXPECT_THAT(op.log,
                ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660",
                            "Memory size is 8 kb", "Device in the mode \"Weigand\"!", "", ">> Door A", ">> Дверь Б"));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->info.DevType, 0x3C);
    EXPECT_EQ(report->serialNo, 4660);
    EXPECT_EQ(report->netAdr, 5);
    ASSERT_TRUE(report->config.has_value());
    EXPECT_EQ(report->config->MemSize, 8);
    EXPECT_TRUE(report->config->wiegand());
    EXPECT_THAT(report->infoLines, ElementsAre("Door A", "Дверь Б"));
    EXPECT_TRUE(report->complete);
    EXPECT_THAT(op.logFile, ElementsAre("Checking NetAdr=5", "Detect: Type=0x3C NetAddr=5 S/N=4660."));
    EXPECT_EQ(bus.linkMode, LinkMode::Normal);
    EXPECT_THAT(op.boxes, IsEmpty());
    EXPECT_EQ(op.focusLogCount, 1);
    // Device information and configuration are asked by address, but the lines are asked by the
    // serial number, so they depend on the first reply having delivered 4660.
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoNA(5)), normal(rqConfig(5)), normal(rqInfoLine(4660, 1)),
                                       normal(rqInfoLine(4660, 2))));
    EXPECT_THAT(writtenBauds(), ::testing::Each(sim::kFirmwareBaud));
    // Messages are let through after the first line and before the information lines only.
    EXPECT_THAT(logAtMessages,
                ElementsAre(ElementsAre("Checking ..."),
                            ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660",
                                        "Memory size is 8 kb", "Device in the mode \"Weigand\"!", "")));
    // Nothing has been sent at the first pause; by the second, the device information and
    // configuration requests are out.
    EXPECT_THAT(writesAtMessages, ElementsAre(0, 2));
}

// Its InfoFlags is 0x83: the loader bit and three lines.
TEST_F(QueryByAddress, FindsAControllerInItsLoaderAfterPausesAndStaysInLoaderMode) {
    auto config = standardController();
    // A controller in its loader leaves the three requests at the firmware baud unanswered, which
    // drives the query to its retry in loader mode.
    config.loaderRunning = true;
    config.infoLines = {"one", "two", "three"};
    addController(config);

    checkNetAddr(ctx, 5);

    EXPECT_EQ(bus.linkMode, LinkMode::Loader);
    // Three normal tries, one in loader mode, the configuration and three lines make eight. The
    // assertion must stop the test here because the indexing below relies on that count.
    ASSERT_EQ(serial.writes().size(), 8u) << serial.dumpWire();
    const auto writes = serial.writes();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(writes[attempt].bytes, normal(rqDevInfoNA(5)));
        EXPECT_EQ(writes[attempt].baud, sim::kFirmwareBaud);
    }
    EXPECT_NEAR(sim::millis(writes[1].at - writes[0].at), 600, 10);
    EXPECT_NEAR(sim::millis(writes[2].at - writes[1].at), 600, 10);
    EXPECT_EQ(writes[3].bytes, loader(rqDevInfoNA(5)));
    EXPECT_EQ(writes[3].baud, sim::kLoaderBaud);
    // The last wait, the 20 ms before the close and the 100 ms before the reopen.
    EXPECT_NEAR(sim::millis(writes[3].at - writes[2].at), 600 + 20 + 100, 10);
    // Everything after the successful retry, from the fifth frame on, keeps the loader framing.
    const auto frames = written();
    EXPECT_THAT(std::vector(frames.begin() + 4, frames.end()),
                ElementsAre(loader(rqConfig(5)), loader(rqInfoLine(4660, 1)), loader(rqInfoLine(4660, 2)),
                            loader(rqInfoLine(4660, 3))));
    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660",
                                    "Memory size is 8 kb", "", ">> one", ">> two", ">> three"));
}

TEST_F(QueryByAddress, SilentBusEndsInNotAnswerInBothLogsAndNormalMode) {
    // Starting in loader mode gives the final check its meaning: Normal at the end has to be set
    // by the query.
    bus.linkMode = LinkMode::Loader;

    EXPECT_FALSE(checkNetAddr(ctx, 5).has_value());

    EXPECT_THAT(op.log, ElementsAre("Checking ...", "Not answer"));
    EXPECT_THAT(op.logFile, ElementsAre("Checking NetAdr=5", "Not answer"));
    EXPECT_EQ(bus.linkMode, LinkMode::Normal);
    // The second pause comes just before the information lines, so a query without an answer lets
    // messages through once.
    EXPECT_EQ(op.processMessagesCount, 1);
}

TEST_F(QueryByAddress, ShortFirstReplyEndsAtOnceWithoutTheLoaderRetry) {
    // Four bytes are too few for device information, which needs nine. The request still goes out
    // three times, but unlike silence a short reply does not lead to the loader retry.
    addController(standardController()).overrideReply(sim::ControllerRequest::rqDevInfoNA, Bytes{1, 2, 3, 4});

    checkNetAddr(ctx, 5);

    EXPECT_THAT(op.log, ElementsAre("Checking ...", "Not answer"));
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoNA(5)), normal(rqDevInfoNA(5)), normal(rqDevInfoNA(5))));
}

TEST_F(QueryByAddress, FailedReopenInLoaderModeEndsWithItsBoxAlone) {
    // No controller is added, so the three normal tries fail and the query reaches the reopen that
    // is refused here.
    port.refuseBaud(sim::kLoaderBaud);

    checkNetAddr(ctx, 5);

    // The mode is already Loader when the reopen fails and is not set back. Neither log gets "Not
    // answer"; the box is the only message about the failure.
    EXPECT_EQ(bus.linkMode, LinkMode::Loader);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_THAT(op.log, ElementsAre("Checking ..."));
    EXPECT_THAT(op.logFile, ElementsAre("Checking NetAdr=5"));
}

TEST_F(QueryByAddress, SerialNumberZeroIsShownAndUsedAsOne) {
    // The arguments are the flags, the address and the serial number: one line offered, address 5,
    // serial 0.
    addController(standardController()).overrideReply(sim::ControllerRequest::rqDevInfoNA, deviceInfoReply(1, 5, 0));

    const auto report = checkNetAddr(ctx, 5);

    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->serialNo, 1);
    ASSERT_GE(op.log.size(), 3u);
    EXPECT_EQ(op.log[2], "Serial number  is 1");
    EXPECT_THAT(op.logFile, ElementsAre("Checking NetAdr=5", "Detect: Type=0x3C NetAddr=5 S/N=1."));
    ASSERT_FALSE(written().empty());
    // The substituted 1 also goes out on the wire as the target of the line request, not just into
    // the log and the report.
    EXPECT_EQ(written().back(), normal(rqInfoLine(1, 1)));
}

// A reply too short for some fields shows only what it holds and learns no serial number.
TEST_F(QueryByAddress, ShortDeviceInformationShowsWhatItHolds) {
    struct Case {
        std::size_t length;
        const char* detect;
        // Also decides whether the report counts as complete and whether lines are requested.
        bool serialShown;
    };
    // The address is the tenth byte and the serial number takes the twelfth and thirteenth. Twelve
    // bytes therefore hold just half of the serial number, and it is left out as a whole.
    const Case cases[] = {
        {9, "Detect: Type=0x3C.", false},
        {10, "Detect: Type=0x3C NetAddr=5.", false},
        {12, "Detect: Type=0x3C NetAddr=5.", false},
        {13, "Detect: Type=0x3C NetAddr=5 S/N=4660.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A fresh fixture for each length keeps the log and the overridden reply of one case out
        // of the next.
        ControllerFixture world;
        world.addController(standardController())
            .overrideReply(sim::ControllerRequest::rqDevInfoNA, deviceInfoReply(2, 5, 4660, c.length));

        const auto report = checkNetAddr(world.ctx, 5);

        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->complete, c.serialShown);
        EXPECT_THAT(world.op.logFile, ElementsAre("Checking NetAdr=5", c.detect));
        EXPECT_EQ(report->serialNo, c.serialShown ? std::optional(4660) : std::nullopt);
        // The memory line is expected even at nine bytes, where the reply has no address, because
        // the configuration is asked at the address passed to the query.
        std::vector<std::string> expected{"Type Ctrl is 0x3C", "Version firmware is 2.7"};
        if (c.serialShown) expected.push_back("Serial number  is 4660");
        expected.push_back("Memory size is 8 kb");
        expected.push_back("");
        // Without a serial number the lines cannot be asked of this controller.
        if (c.serialShown) expected.insert(expected.end(), {">> ", ">> "});
        EXPECT_EQ(world.op.log, expected);
    }
}

TEST_F(QueryByAddress, UnansweredConfigurationLeavesOutMemoryAndMode) {
    auto config = standardController();
    config.devMode = 0x11;
    // The fourth byte would give 8 kb, but a configuration reply needs five bytes, so the whole
    // reply is dropped. Mode 0x11 is set above so that the missing mode line can be put down to
    // that.
    addController(config).overrideReply(sim::ControllerRequest::rqConfig, Bytes{0, 0, 0, 0x80});

    checkNetAddr(ctx, 5);

    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660", ""));
}

}  // namespace
}  // namespace trovex
