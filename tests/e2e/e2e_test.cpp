// Discovery and exchanges through the Linux backend against trovex-sim on a pseudo-terminal.
#include "device/replies.h"
#include "device/requests.h"
#include "link/link_mode.h"
#include "operation/converter_discovery.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// Each test gets a fresh fixture, so the simulator, operator log and session never carry over from
// one test to the next.
class SimulatedBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test talks to a
        // simulator that isn't ready.
        ASSERT_TRUE(bus.waitUntilReady()) << bus.trace();
        session.portName = bus.linkPath();
    }

    // Returns an empty reply when the port doesn't open, so callers must check the decoded result
    // before reading its fields.
    Bytes exchangeIn(LinkMode mode, const Bytes& payload) {
        session.linkMode = mode;
        const auto port = openInLinkMode(ctx);
        if (!port) return {};
        return exchange(ctx, *port, payload, 600).reply;
    }

    test::SimulatedBus bus;
    RecordingOperator op;
    BusSession session;
    StopRequest stop;
    // Must stay last: members are initialised in declaration order, and this one is built from the
    // four above it.
    OperationContext ctx{op, bus.serial(), session, stop};
};

TEST_F(SimulatedBusTest, DiscoveryFindsTheSimulatedConverter) {
    ASSERT_EQ(discoverConverters(op, bus.serial()), std::vector<std::string>{bus.linkPath()});
    // Guards front() and back() below, which are undefined on an empty log.
    ASSERT_GE(op.log.size(), 1u);
    EXPECT_EQ(op.log.front(), bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".");
    EXPECT_EQ(op.log.back(), "Available 1 converter(s).");
    EXPECT_NE(bus.trace().find("230400"), std::string::npos) << bus.trace();
}

TEST_F(SimulatedBusTest, DeviceInformationInNormalFramesAt19200) {
    const auto info = readDeviceInfo(exchangeIn(LinkMode::Normal, rqDevInfoNA(5)));

    ASSERT_TRUE(info.has_value()) << bus.trace();
    EXPECT_EQ(info->DevType, 49);
    EXPECT_EQ(info->FwMajor, 2);
    EXPECT_EQ(info->FwMinor, 15);
    EXPECT_EQ(info->SerialNo, 1234);
    EXPECT_FALSE(info->LoaderActive());
    EXPECT_TRUE(op.boxes.empty());
}

TEST_F(SimulatedBusTest, DeviceInformationInLoaderFramesAt256000) {
    // Unit 9 is expected to answer with serial 777, where unit 5 gives 1234, so a reply from the
    // wrong one would show.
    const auto info = readDeviceInfo(exchangeIn(LinkMode::Loader, rqDevInfoNA(9)));

    ASSERT_TRUE(info.has_value()) << bus.trace();
    EXPECT_TRUE(info->LoaderActive());
    EXPECT_EQ(info->SerialNo, 777);
    EXPECT_NE(bus.trace().find("256000"), std::string::npos) << bus.trace();
}

TEST_F(SimulatedBusTest, ConverterVanishingMidOperationIsReportedByTheExchange) {
    const auto port = openInLinkMode(ctx);
    ASSERT_NE(port, nullptr);
    // Unplugging only after the port has opened makes the failure surface in exchange() rather
    // than in openInLinkMode().
    bus.unplug();

    EXPECT_TRUE(exchange(ctx, *port, rqDevInfoNA(5), 600).portFailed());
    ASSERT_EQ(op.log.size(), 2u);
    EXPECT_EQ(op.log[0], "Ex - Except");
    EXPECT_TRUE(op.log[1].ends_with("ttySIM0: the device was disconnected")) << op.log[1];
}

}  // namespace
}  // namespace trovex
