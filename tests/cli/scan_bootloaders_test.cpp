// `trovex scan --bootloaders` on the virtual-time bus: the controllers left in their bootloader
// that the search cannot hear, found by the direct scan's request at the addresses nobody holds.
#include "cli/command_line.h"
#include "cli/run_command.h"
#include "device/requests.h"
#include "link/loader_frame_codec.h"
#include "sim/bus_config.h"
#include "sim/virtual_serial.h"
#include "tests/cli/site_bus.h"
#include "tests/cli/trovex_run.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// The network addresses the PC asked for device information in the loader link, each once.
std::set<int> askedInTheLoaderLink(const sim::VirtualSerialFacility& serial) {
    std::set<int> asked;
    for (const auto& frame : serial.writes()) {
        if (frame.baud != sim::kLoaderBaud) continue;
        const auto request = loader_frame::decodeRequest(frame.bytes);
        for (int netAdr = 1; netAdr <= 255; ++netAdr)
            if (request == rqDevInfoNA(static_cast<std::uint8_t>(netAdr))) asked.insert(netAdr);
    }
    return asked;
}

std::set<int> addressesFrom(int first, int last, std::set<int> without = {}) {
    std::set<int> addresses;
    for (int netAdr = first; netAdr <= last; ++netAdr)
        if (!without.contains(netAdr)) addresses.insert(netAdr);
    return addresses;
}

// The demo bus (sim/demo-bus.json) on COM1: 777's bootloader listens at 256000 baud beside
// controllers running their firmware and a Torvo-Net converter.
class DemoBus : public ::testing::Test {
protected:
    DemoBus() {
        std::ifstream file(TROVEX_DEMO_BUS);
        sim::loadBus(com1.bus(), {std::istreambuf_iterator<char>(file), {}},
                     std::filesystem::path(TROVEX_DEMO_BUS).parent_path());
    }

    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");
};

TEST_F(DemoBus, BootloadersFinds777AfterWhatTheScanFindsAndAsksOnlyTheAddressesNobodyHolds) {
    const TrovexRun scan = runTrovex(serial, {"scan", "--port", "COM1"});
    const std::set<int> askedByTheScan = askedInTheLoaderLink(serial);

    const TrovexRun run = runTrovex(serial, {"scan", "--bootloaders", "--port", "COM1", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<int> found;
    nlohmann::json summary;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        if (result.contains("controller"))
            found.push_back(result["controller"]["serial"]);
        else
            summary = result;
    }
    EXPECT_EQ(found, (std::vector<int>{1234, 3000, 4321, 5001, 5002, 777}));
    EXPECT_EQ(summary["ok"], true);
    // The scan's own lines come first, as they were; then the direct scan's, which finds 777.
    Lines lines = summary["log"].get<Lines>();
    Lines scanLines = linesOf(scan.out);
    ASSERT_GE(scanLines.size(), 2u);
    scanLines.resize(scanLines.size() - 2);  // its ending: a blank line and "Scan completed."
    ASSERT_GE(lines.size(), scanLines.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(scanLines.size())), scanLines);
    EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(scanLines.size()), lines.end()),
              (Lines{"Start direct scan...", " ", "#6 Active bootloader. Serial number is \"777\".",
                     " Type = 0x31 Version 01.04", " ", "", "Scan completed."}));
    // 5, 7 and 12 are held on the bus; 21 and 22 only on the Torvo-Net converter's sub-network.
    EXPECT_TRUE(askedByTheScan.empty());
    EXPECT_EQ(askedInTheLoaderLink(serial), addressesFrom(1, 255, {5, 7, 12}));
}

// On a terminal the time left stands beside the progress line, from the pace of the addresses
// asked: 1.8 s for each silent one. The log view's lines stay the direct scan's own.
TEST(ScanBootloaders, TerminalShowsTheTimeLeftBesideTheProgressLine) {
    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");
    com1.attach<sim::Converter>();
    com1.attach<sim::Controller>(siteController(1234, 5));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const auto parsed = parseCommandLine({"scan", "--bootloaders", "--addresses", "1-20", "--port", "COM1"}, out, err);
    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << err.str();

    EXPECT_EQ(runInvocation(std::get<Invocation>(parsed), {in, out, err, false, true, false}, serial), 0) << err.str();

    // 19 addresses: as the second is asked, 18 are left; as the last is, that one.
    EXPECT_THAT(out.str(), HasSubstr("\r\x1b[2KSeek address - 2, 0:32 left"));
    EXPECT_THAT(out.str(), HasSubstr("\r\x1b[2KSeek address - 20, 0:02 left"));
    EXPECT_EQ(askedInTheLoaderLink(serial), addressesFrom(1, 20, {5}));
}

// When the search finds nobody the direct scan asks every address already: it is not run again.
TEST(ScanBootloaders, EmptyBusIsScannedDirectlyOnce) {
    sim::VirtualSerialFacility serial;
    serial.addPort("COM1").attach<sim::Converter>();

    const TrovexRun run = runTrovex(serial, {"scan", "--bootloaders", "--addresses", "9-9", "--port", "COM1"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan completed."}));
    EXPECT_EQ(askedInTheLoaderLink(serial), addressesFrom(1, 255));
    std::size_t asksAt1 = 0;
    for (const auto& frame : serial.writes())
        if (loader_frame::decodeRequest(frame.bytes) == rqDevInfoNA(1)) ++asksAt1;
    EXPECT_EQ(asksAt1, 3u) << "three attempts, once";
}

}  // namespace
}  // namespace trovex::cli
