// Discovery and exchanges through the Linux backend against trovex-sim on a pseudo-terminal.
#include "device/replies.h"
#include "device/requests.h"
#include "link/converter_discovery.h"
#include "link/exchange.h"
#include "link/link_mode.h"
#include "link/port_access.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

class SimulatedBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.waitUntilReady()) << bus.trace();
        window.portText = bus.linkPath();
    }

    Bytes exchange(std::int32_t mode, const Bytes& payload) {
        state.oComMode = mode;
        const auto port = OpenComInMode(ctx);
        if (!port) return {};
        return ExPack(ctx, *port, payload, 600);
    }

    test::SimulatedBus bus;
    RecordingWindow window;
    SharedState state;
    OperationContext ctx{window, bus.serial(), state};
};

TEST_F(SimulatedBusTest, DiscoveryFindsTheSimulatedConverter) {
    rescanConverters(ctx, false);

    ASSERT_EQ(window.ports, std::vector<std::string>{bus.linkPath()});
    ASSERT_GE(window.log.size(), 1u);
    EXPECT_EQ(window.log.front(), bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".");
    EXPECT_EQ(window.log.back(), "Available 1 converter(s).");
    EXPECT_NE(bus.trace().find("230400"), std::string::npos) << bus.trace();
}

TEST_F(SimulatedBusTest, DeviceInformationInNormalFramesAt19200) {
    const auto info = readDeviceInfo(exchange(cmNormal, rqDevInfoNA(5)));

    ASSERT_TRUE(info.has_value()) << bus.trace();
    EXPECT_EQ(info->DevType, 49);
    EXPECT_EQ(info->FwMajor, 2);
    EXPECT_EQ(info->FwMinor, 15);
    EXPECT_EQ(info->SerialNo, 1234);
    EXPECT_FALSE(info->LoaderActive());
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(SimulatedBusTest, DeviceInformationInLoaderFramesAt256000) {
    const auto info = readDeviceInfo(exchange(cmLoader, rqDevInfoNA(9)));

    ASSERT_TRUE(info.has_value()) << bus.trace();
    EXPECT_TRUE(info->LoaderActive());
    EXPECT_EQ(info->SerialNo, 777);
    EXPECT_NE(bus.trace().find("256000"), std::string::npos) << bus.trace();
}

TEST_F(SimulatedBusTest, ConverterVanishingMidOperationIsReportedByTheExchange) {
    state.oComMode = cmNormal;
    const auto port = OpenComInMode(ctx);
    ASSERT_NE(port, nullptr);
    bus.unplug();

    EXPECT_EQ(ExPack(ctx, *port, rqDevInfoNA(5), 600), Bytes{});
    ASSERT_EQ(window.log.size(), 2u);
    EXPECT_EQ(window.log[0], "Ex - Except");
    EXPECT_TRUE(window.log[1].ends_with("ttySIM0: the device was disconnected")) << window.log[1];
}

}  // namespace
}  // namespace trovex
