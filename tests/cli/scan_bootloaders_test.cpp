// `trovex scan --bootloaders` on the virtual-time bus: the controllers left in their bootloader
// that the search cannot hear, found by the direct scan's request at the addresses nobody holds:
// a short listen at each, the full waits where anything came back, or everywhere with --thorough.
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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// The requests the PC wrote in the loader link, in order.
std::vector<Bytes> loaderLinkRequests(const sim::VirtualSerialFacility& serial) {
    std::vector<Bytes> requests;
    for (const auto& frame : serial.writes()) {
        if (frame.baud != sim::kLoaderBaud) continue;
        if (const auto request = loader_frame::decodeRequest(frame.bytes)) requests.push_back(*request);
    }
    return requests;
}

// The network addresses the PC asked for device information in the loader link, each once.
std::set<int> askedInTheLoaderLink(const sim::VirtualSerialFacility& serial) {
    std::set<int> asked;
    for (const Bytes& request : loaderLinkRequests(serial)) {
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

// The demo bus (sim/demo-bus.json) on COM1 of `serial`: 777's bootloader listens at 256000 baud
// beside controllers running their firmware and a Torvo-Net converter.
void addDemoBus(sim::VirtualSerialFacility& serial) {
    std::ifstream file(TROVEX_DEMO_BUS);
    sim::loadBus(serial.addPort("COM1").bus(), {std::istreambuf_iterator<char>(file), {}},
                 std::filesystem::path(TROVEX_DEMO_BUS).parent_path());
}

class DemoBus : public ::testing::Test {
protected:
    DemoBus() { addDemoBus(serial); }

    sim::VirtualSerialFacility serial;
};

TEST_F(DemoBus, BootloadersFinds777AfterWhatTheScanFindsAndAsksOnlyTheAddressesNobodyHolds) {
    const TrovexRun scan = runTrovex(serial, {"scan", "--port", "COM1"});
    const std::set<int> askedByTheScan = askedInTheLoaderLink(serial);

    const TrovexRun run = runTrovex(serial, {"scan", "--bootloaders", "--port", "COM1", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> found;
    nlohmann::json summary;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        if (result.contains("controller"))
            found.push_back(result["controller"]);
        else
            summary = result;
    }
    std::vector<int> serialNos;
    for (const nlohmann::json& controller : found) serialNos.push_back(controller["serial"]);
    EXPECT_EQ(serialNos, (std::vector<int>{1234, 3000, 4321, 5001, 5002, 777}));
    // The address its bootloader answered at, in a field of its own; 5002's answered behind its converter.
    EXPECT_EQ(found.back(),
              (nlohmann::json{
                  {"serial", 777}, {"type", 0x31}, {"firmware", "1.4"}, {"loader", true}, {"loader_address", 9}}));
    EXPECT_FALSE(found[4].contains("loader_address"));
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

// Each free address is asked once, 777's answer earns it the full waits, and the whole command
// keeps within half a minute; --thorough sends what the seek sent before the short listen came:
// three asks 600 ms apart at every silent address.
TEST(ScanBootloaders, SeekWaitsInFullOnlyWhereAnythingAnsweredUnlessThorough) {
    struct Case {
        std::vector<std::string> arguments;
        int asksAtASilentAddress;
        int asksAt9;
        double mostSeconds;
        double leastSeconds;
    };
    const Case cases[] = {
        {{"scan", "--bootloaders", "--port", "COM1"}, 1, 2, 30, 20},
        {{"scan", "--bootloaders", "--thorough", "--port", "COM1"}, 3, 1, 470, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[2]);
        sim::VirtualSerialFacility serial;
        addDemoBus(serial);
        const auto start = serial.now();

        const TrovexRun run = runTrovex(serial, c.arguments);

        const double seconds = std::chrono::duration<double>(serial.now() - start).count();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("#6 Active bootloader. Serial number is \"777\"."));
        std::vector<Bytes> sent;
        for (int netAdr = 1; netAdr <= 255; ++netAdr) {
            if (netAdr == 5 || netAdr == 7 || netAdr == 12) continue;
            const int asks = netAdr == 9 ? c.asksAt9 : c.asksAtASilentAddress;
            sent.insert(sent.end(), static_cast<std::size_t>(asks), rqDevInfoNA(static_cast<std::uint8_t>(netAdr)));
            if (netAdr == 9) sent.push_back(rqDevInfoSN(777));
        }
        EXPECT_EQ(loaderLinkRequests(serial), sent);
        EXPECT_LE(seconds, c.mostSeconds);
        EXPECT_GE(seconds, c.leastSeconds);
    }
}

// On a terminal the time left stands beside the progress line, from the pace of the addresses
// asked: 0.09 s for each silent one, 1.8 s with --thorough. The log view's lines stay the direct
// scan's own.
TEST(ScanBootloaders, TerminalShowsTheTimeLeftBesideTheProgressLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string second;
        std::string last;
    };
    const Case cases[] = {
        // 254 addresses: as the second is asked, 253 are left.
        {{"--addresses", "1-255"}, "Seek address - 2, 0:23 left", "Seek address - 255, 0:00 left"},
        // 19 addresses: as the second is asked, 18 are left; as the last is, that one.
        {{"--addresses", "1-20", "--thorough"}, "Seek address - 2, 0:32 left", "Seek address - 20, 0:02 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        sim::VirtualSerialFacility serial;
        sim::VirtualPort& com1 = serial.addPort("COM1");
        com1.attach<sim::Converter>();
        com1.attach<sim::Controller>(siteController(1234, 5));
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        std::vector<std::string> arguments{"scan", "--bootloaders", "--port", "COM1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto parsed = parseCommandLine(arguments, out, err);
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << err.str();

        EXPECT_EQ(runInvocation(std::get<Invocation>(parsed), {in, out, err, false, true, false}, serial), 0)
            << err.str();

        EXPECT_THAT(out.str(), HasSubstr("\r\x1b[2K" + c.second));
        EXPECT_THAT(out.str(), HasSubstr("\r\x1b[2K" + c.last));
    }
}

// When the search finds nobody the direct scan asks every address already: it is not run again.
// It waits as the seek asks.
TEST(ScanBootloaders, EmptyBusIsScannedDirectlyOnce) {
    for (const auto& [thorough, asks] : {std::pair{false, 1u}, std::pair{true, 3u}}) {
        SCOPED_TRACE(thorough ? "--thorough" : "short first");
        sim::VirtualSerialFacility serial;
        serial.addPort("COM1").attach<sim::Converter>();
        std::vector<std::string> arguments{"scan", "--bootloaders", "--addresses", "9-9", "--port", "COM1"};
        if (thorough) arguments.push_back("--thorough");

        const TrovexRun run = runTrovex(serial, arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(linesOf(run.out),
                  (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan completed."}));
        EXPECT_EQ(askedInTheLoaderLink(serial), addressesFrom(1, 255));
        const std::vector<Bytes> requests = loaderLinkRequests(serial);
        EXPECT_EQ(static_cast<std::size_t>(std::count(requests.begin(), requests.end(), rqDevInfoNA(1))), asks);
    }
}

}  // namespace
}  // namespace trovex::cli
