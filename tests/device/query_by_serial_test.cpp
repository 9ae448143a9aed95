/*
 * Runs checkSN for serial number 4660 against a simulated controller and checks the log, the log
 * file, the report, the link mode and the frames sent. The query first asks for device
 * information, then learns the network address with a request of its own and uses it for the
 * configuration, while the information lines are asked by serial number. A running loader or an
 * address that cannot be learnt ends it early. Each test prepares the controller's replies before
 * the call, since the whole exchange takes place inside it.
 */
#include "device/query_by_serial.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"

#include <gmock/gmock.h>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QueryBySerial : public ::testing::Test, public ControllerFixture {};

TEST_F(QueryBySerial, ReportsTheControllerLearnsItsAddressAndListsItsLines) {
    auto config = standardController();
    config.infoLines = {"Door A", "Дверь Б"};
    addController(config);
    std::vector<std::vector<std::string>> logAtMessages;
    op.onProcessMessages = [&] { logAtMessages.push_back(op.log); };

    const auto report = checkSN(ctx, 4660);

    // The third line gives the address, the part the caller did not know, and the information
    // lines carry no ">> " prefix.
    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 5",
                                    "Memory size is 8 kb", "", "Door A", "Дверь Б"));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->serialNo, 4660);
    EXPECT_EQ(report->netAdr, 5);
    EXPECT_THAT(report->infoLines, ElementsAre("Door A", "Дверь Б"));
    EXPECT_TRUE(report->complete);
    EXPECT_THAT(op.logFile, ElementsAre("Checking S/N=4660", "Detect: Type=0x3C NetAddr=5 S/N=4660."));
    EXPECT_EQ(bus.linkMode, LinkMode::Normal);
    EXPECT_THAT(op.boxes, IsEmpty());
    // The address is requested even though the device information already held 5; the
    // configuration request uses the answer to that second request.
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoSN(4660)), normal(rqGetNetAdr(4660)), normal(rqConfig(5)),
                                       normal(rqInfoLine(4660, 1)), normal(rqInfoLine(4660, 2))));
    EXPECT_THAT(logAtMessages, ElementsAre(ElementsAre("Checking ..."),
                                           ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7",
                                                       "Network address is 5", "Memory size is 8 kb", "")));
}

TEST_F(QueryBySerial, ReportsTheActiveLoaderAfterAnImmediateRetryInLoaderMode) {
    auto config = standardController();
    config.loaderRunning = true;
    addController(config);

    const auto report = checkSN(ctx, 4660);

    // The loader bit ends the query after the version: no address, memory or information lines
    // follow, yet the report counts as complete.
    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Active firmware loader."));
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->info.LoaderActive());
    EXPECT_TRUE(report->complete);
    // The loader message takes the place of the "Detect" line in the log file.
    EXPECT_THAT(op.logFile, ElementsAre("Checking S/N=4660", "Active firmware loader."));
    EXPECT_EQ(bus.linkMode, LinkMode::Loader);
    const auto writes = serial.writes();
    // Three normal tries and one in loader mode, with nothing sent after the loader is recognised.
    // The assertion also guards the access to writes[3] below.
    ASSERT_EQ(writes.size(), 4u) << serial.dumpWire();
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoSN(4660)), normal(rqDevInfoSN(4660)), normal(rqDevInfoSN(4660)),
                                       loader(rqDevInfoSN(4660))));
    EXPECT_EQ(writes[3].baud, sim::kLoaderBaud);
    // No purge pauses here: the reopen follows the last wait at once.
    EXPECT_NEAR(sim::millis(writes[3].at - writes[2].at), 600, 10);
}

TEST_F(QueryBySerial, UnlearntAddressEndsTheQuery) {
    // The address is the sixth byte of this reply, so five bytes leave it unknown.
    addController(standardController()).overrideReply(sim::ControllerRequest::rqGetNetAdr, Bytes{0, 0, 0, 0, 0});

    const auto report = checkSN(ctx, 4660);

    ASSERT_TRUE(report.has_value());
    // The device information was read, so there is a report, but it is marked as incomplete.
    EXPECT_FALSE(report->complete);
    EXPECT_FALSE(report->netAdr.has_value());
    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Error detect network address!"));
    // The 5 in this line comes from the device information, not from the failed address request,
    // so it appears although report->netAdr is empty.
    EXPECT_THAT(op.logFile, ElementsAre("Checking S/N=4660", "Detect: Type=0x3C NetAddr=5 S/N=4660."));
    ASSERT_FALSE(written().empty());
    EXPECT_EQ(written().back(), normal(rqGetNetAdr(4660)));
}

TEST_F(QueryBySerial, InformationLinesGoToTheSerialNumberWhateverAddressWasLearnt) {
    auto config = standardController();
    config.infoLines = {"Only"};
    // The sixth byte claims address 200 while the controller really listens at 5.
    addController(config).overrideReply(sim::ControllerRequest::rqGetNetAdr, Bytes{0, 0, 0, 0, 0, 200});

    const auto report = checkSN(ctx, 4660);

    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->netAdr, 200);
    // Nobody answers at 200, so the configuration is tried three times and given up. The line
    // request still reaches the controller because it goes to 4660.
    EXPECT_THAT(written(), ElementsAre(normal(rqDevInfoSN(4660)), normal(rqGetNetAdr(4660)), normal(rqConfig(200)),
                                       normal(rqConfig(200)), normal(rqConfig(200)), normal(rqInfoLine(4660, 1))));
    // An unanswered configuration costs the memory line only; the query goes on.
    EXPECT_THAT(op.log,
                ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 200", "", "Only"));
}

TEST_F(QueryBySerial, NineByteReplyLeavesTheAddressOutOfTheDetectLine) {
    // Nine bytes end with the flags, before both the address and the serial number.
    addController(standardController())
        .overrideReply(sim::ControllerRequest::rqDevInfoSN, deviceInfoReply(0, 5, 4660, 9));

    checkSN(ctx, 4660);

    // The serial number shown here can only be the one passed to the query, as the reply holds
    // none.
    EXPECT_THAT(op.logFile, ElementsAre("Checking S/N=4660", "Detect: Type=0x3C S/N=4660."));
    // The address still appears in the log because it is learnt by its own request.
    EXPECT_THAT(op.log, ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 5",
                                    "Memory size is 8 kb", ""));
}

}  // namespace
}  // namespace trovex
