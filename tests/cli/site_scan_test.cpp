// `trovex scan` and `trovex ports` over several buses at once, each on a virtual bus of its own:
// one saved file for the site, each bus compared with its own saved scan, the shared log and
// trace files, and two names of one port refused.
#include "site/saved_scan.h"
#include "tests/cli/site_of_buses.h"
#include "tests/cli/terminal_screen.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Lines = std::vector<std::string>;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class SiteScan : public SiteOfBuses {
protected:
    SiteScan() {
        addBus("COM1");
        addBus("COM2");
        addController("COM1", 1234, 5);
        firmware2001 = &addController("COM2", 2001, 5);
    }

    TrovexRun scan(std::vector<std::string> more, bool oneTerminal = false) {
        std::vector<std::string> arguments{"scan", "--port", "COM1", "--port", "COM2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runOnSite(arguments, oneTerminal);
    }

    sim::Controller* firmware2001 = nullptr;
    const std::filesystem::path saved = folder.path() / "site.json";
};

TEST_F(SiteScan, SavesEveryBusUnderItsPortAndComparesEachWithItsOwn) {
    ASSERT_EQ(scan({"--save", saved.string()}).status, 0);
    auto site = site::readSavedSite(fileText(saved));
    ASSERT_TRUE(std::holds_alternative<std::vector<site::SavedBus>>(site)) << fileText(saved);
    const auto& buses = std::get<std::vector<site::SavedBus>>(site);
    ASSERT_EQ(buses.size(), 2u);
    EXPECT_EQ(buses[0].bus, (site::BusName{"COM1", std::nullopt}));
    EXPECT_EQ(buses[1].controllers.at(0).serialNo, 2001);
    firmware2001->config().fwMinor = 16;

    const TrovexRun run = scan({"--compare", saved.string()});

    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(linesOfBus(run.out, "COM1"), Contains("Nothing changed since " + saved.string() + "."));
    EXPECT_THAT(linesOfBus(run.out, "COM2"), Contains("S/N 2001 firmware: 2.15 → 2.16"));
}

// A file of one bus's scan names no port: it goes with a site of one bus only.
TEST_F(SiteScan, ScanOfOneBusSavedAloneIsRefusedForSeveralBuses) {
    ASSERT_EQ(runTrovex(buses.at("COM1")->serial, {"scan", "--port", "COM1", "--save", saved.string()}).status, 0);
    const std::size_t sentBefore = buses.at("COM1")->serial.wire().size();
    ASSERT_TRUE(std::holds_alternative<std::vector<site::ScannedController>>(site::readSavedScan(fileText(saved))));

    const TrovexRun run = scan({"--compare", saved.string()});

    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("holds the scan of one bus, with no port"));
    EXPECT_EQ(buses.at("COM1")->serial.wire().size(), sentBefore);
    EXPECT_TRUE(buses.at("COM2")->serial.wire().empty());
}

TEST_F(SiteScan, LogFileAndTraceTagEveryBusLineWithItsPort) {
    const std::filesystem::path logFile = folder.path() / "site.log";
    const std::filesystem::path traceFile = folder.path() / "site.trace";
    const std::filesystem::path traceDir = folder.path() / "traces";

    ASSERT_EQ(scan({"--log", logFile.string(), "--trace", traceFile.string(), "--trace-dir", traceDir.string()}).status,
              0);

    Lines logged;
    for (const std::string& line : linesOf(fileText(logFile))) logged.push_back(line.substr(line.find(" | ") + 3));
    EXPECT_EQ(logged.front(), "------ Start program ------\r");
    EXPECT_EQ(logged.back(), "------ Stop program  ------\r");
    for (auto line = logged.begin() + 1; line != logged.end() - 1; ++line)
        EXPECT_TRUE(line->starts_with("COM1\t") || line->starts_with("COM2\t")) << *line;
    for (const char* port : {"COM1", "COM2"}) {
        const Lines traced = linesOf(fileText(traceDir / ("bus_" + std::string(port) + ".trace")));
        EXPECT_EQ(traced.size(), buses.at(port)->serial.wire().size()) << port;
        const Lines shared = linesOfBus(fileText(traceFile), port);
        EXPECT_EQ(shared, traced) << port;
    }
}

TEST_F(SiteScan, TwoNamesOfOnePortAreRefusedBeforeAnythingIsSent) {
    const TrovexRun run = runOnSite({"scan", "--port", "rfc2217://127.0.0.1:4001", "--port", "tcp://127.0.0.1:4001"});

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "trovex: rfc2217://127.0.0.1:4001 and tcp://127.0.0.1:4001 lead to one port\n");
    EXPECT_TRUE(buses.at("COM1")->serial.wire().empty());
}

TEST_F(SiteScan, PortsProbesEachNamedPortOnItsOwn) {
    addBus("COM3").port.setAbsent(true);

    const TrovexRun run = runOnSite({"ports", "--port", "COM1", "--port", "COM2", "--port", "COM3"});

    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(linesOfBus(run.out, "COM1"),
                ElementsAre("COM1 (Ok) - K640-Torvo switched mode \"Normal\".", "", "Available 1 converter(s)."));
    EXPECT_THAT(linesOfBus(run.out, "COM2"), Contains("Available 1 converter(s)."));
    EXPECT_THAT(linesOfBus(run.out, "COM3"), ElementsAre("COM3 (Bad)- can not open!", "Not found any converters!"));
}

// --json on the terminal the live lines are drawn on: every result stands whole above them, as the
// buses' lines do.
TEST_F(SiteScan, JsonResultsOnTheLiveLinesTerminalStandAboveThem) {
    const TrovexRun run = scan({"--json"}, true);

    EXPECT_EQ(run.status, 0) << run.out;
    const Lines screen = test::screenAfter(run.out);
    std::vector<std::pair<std::string, bool>> results;  // each one's port, and whether it is a controller's
    for (const std::string& row : screen) {
        if (!row.starts_with("{")) continue;
        const nlohmann::json result = nlohmann::json::parse(row, nullptr, false);
        ASSERT_FALSE(result.is_discarded()) << row;
        results.emplace_back(result["port"], result.contains("controller"));
    }
    EXPECT_THAT(results, UnorderedElementsAre(Pair("COM1", true), Pair("COM1", false), Pair("COM2", true),
                                              Pair("COM2", false)))
        << run.out;
    ASSERT_GE(screen.size(), 3u);
    EXPECT_THAT(Lines(screen.end() - 3, screen.end()), ElementsAre("COM1  1 found", "COM2  1 found", "2 buses: 2 done"));
}

}  // namespace
}  // namespace trovex::cli
