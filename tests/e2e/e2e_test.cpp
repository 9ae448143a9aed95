// Discovery and exchanges through the Linux backend against trovex-sim on a pseudo-terminal.
#include "device/replies.h"
#include "device/requests.h"
#include "link/converter_discovery.h"
#include "link/exchange.h"
#include "link/link_mode.h"
#include "link/linux/linux_serial_facility.h"
#include "link/linux/port_candidates.h"
#include "link/port_access.h"
#include "sim_process.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace trovex {
namespace {

namespace fs = std::filesystem;

// Lists only the simulated converters of the test's folder, so a test never
// probes the machine's own ports.
class SimulatedPortsFacility : public LinuxSerialFacility {
public:
    explicit SimulatedPortsFacility(fs::path folder) : LinuxSerialFacility(folder), folder_(std::move(folder)) {}
    std::vector<PortCandidate> portCandidates() override { return ptyLinkCandidates(folder_); }

private:
    fs::path folder_;
};

constexpr const char* kBus = R"({
  "converter": {"serial": 1207, "mode": 0, "latency_ms": 0},
  "controllers": [
    {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
     "memory_kb": 8, "mode": 0, "latency_ms": 0},
    {"serial": 777, "address": 9, "type": 49, "firmware_major": 1, "firmware_minor": 4,
     "memory_kb": 8, "mode": 0, "bootloader": true, "latency_ms": 0}
  ]
})";

class SimulatedBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder / "bus.json") << kBus;
        sim.emplace((folder / "bus.json").string(), linkPath, (folder / "trace.txt").string());
        ASSERT_TRUE(sim->waitUntilReady()) << trace();
        window.portText = linkPath;
    }
    void TearDown() override
    {
        sim.reset();
        fs::remove_all(folder);
    }

    std::string trace() const
    {
        std::ifstream file(folder / "trace.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }

    Bytes exchange(std::int32_t mode, const Bytes& payload)
    {
        state.oComMode = mode;
        const auto port = OpenComInMode(ctx);
        if (!port)
            return {};
        return ExPack(ctx, *port, payload, 600);
    }

    fs::path folder = [] {
        char name[] = "/tmp/trovex-e2e-XXXXXX";
        return fs::path(::mkdtemp(name));
    }();
    std::string linkPath = (folder / "ttyTrovexSim").string();
    std::optional<test::SimProcess> sim;
    RecordingWindow window;
    SimulatedPortsFacility serial{folder};
    SharedState state;
    OperationContext ctx{window, serial, state};
};

TEST_F(SimulatedBusTest, DiscoveryFindsTheSimulatedConverter)
{
    rescanConverters(ctx, false);

    ASSERT_EQ(window.ports, std::vector<std::string>{linkPath});
    ASSERT_GE(window.log.size(), 1u);
    EXPECT_EQ(window.log.front(), linkPath + " (Ok) - K640-Torvo switched mode \"Normal\".");
    EXPECT_EQ(window.log.back(), "Available 1 converter(s).");
    EXPECT_NE(trace().find("230400"), std::string::npos) << trace();
}

TEST_F(SimulatedBusTest, DeviceInformationInNormalFramesAt19200)
{
    const auto info = readDeviceInfo(exchange(cmNormal, rqDevInfoNA(5)));

    ASSERT_TRUE(info.has_value()) << trace();
    EXPECT_EQ(info->DevType, 49);
    EXPECT_EQ(info->FwMajor, 2);
    EXPECT_EQ(info->FwMinor, 15);
    EXPECT_EQ(info->SerialNo, 1234);
    EXPECT_FALSE(info->LoaderActive());
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(SimulatedBusTest, DeviceInformationInLoaderFramesAt256000)
{
    const auto info = readDeviceInfo(exchange(cmLoader, rqDevInfoNA(9)));

    ASSERT_TRUE(info.has_value()) << trace();
    EXPECT_TRUE(info->LoaderActive());
    EXPECT_EQ(info->SerialNo, 777);
    EXPECT_NE(trace().find("256000"), std::string::npos) << trace();
}

TEST_F(SimulatedBusTest, ConverterVanishingMidOperationIsReportedByTheExchange)
{
    state.oComMode = cmNormal;
    const auto port = OpenComInMode(ctx);
    ASSERT_NE(port, nullptr);
    sim->kill();

    EXPECT_EQ(ExPack(ctx, *port, rqDevInfoNA(5), 600), Bytes{});
    EXPECT_EQ(window.log, std::vector<std::string>{"Ex - Except"});
}

}  // namespace
}  // namespace trovex
