// `trovex scan` and `trovex ports` over several buses at once, each on a virtual bus of its own:
// one saved file for the site, each bus compared with its own saved scan, the shared log and
// trace files, and two names of one port refused.
#include "device/requests.h"
#include "link/loader_frame_codec.h"
#include "site/site_scan.h"
#include "site/saved_scan.h"
#include "tests/cli/site_of_buses.h"
#include "tests/support/matches_pattern.h"
#include "tests/cli/terminal_screen.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using test::MatchesPattern;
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

    TrovexRun scan(std::vector<std::string> more, Terminals terminals = Terminals::none) {
        std::vector<std::string> arguments{"scan", "--port", "COM1", "--port", "COM2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runOnSite(arguments, terminals);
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

// Every bus seeks bootloaders as the command asks: a short listen at each free address, the full
// waits there with --thorough.
TEST_F(SiteScan, EveryBusSeeksBootloadersWaitingAsAsked) {
    const auto askAt8 = [](const WireFrame& frame) {
        return frame.baud == sim::kLoaderBaud && loader_frame::decodeRequest(frame.bytes) == rqDevInfoNA(8);
    };
    for (const auto& [thorough, asks] : {std::pair{false, 1}, std::pair{true, 3}}) {
        SCOPED_TRACE(thorough ? "--thorough" : "short first");
        std::map<std::string, std::size_t> writtenBefore;
        for (const auto& [name, bus] : buses) writtenBefore[name] = bus->serial.writes().size();
        std::vector<std::string> more{"--bootloaders", "--addresses", "8-9"};
        if (thorough) more.push_back("--thorough");

        ASSERT_EQ(scan(more).status, 0);

        for (const auto& [name, bus] : buses) {
            SCOPED_TRACE(name);
            const auto writes = bus->serial.writes();
            EXPECT_EQ(std::count_if(writes.begin() + static_cast<std::ptrdiff_t>(writtenBefore.at(name)), writes.end(),
                                    askAt8),
                      asks);
        }
    }
}

// A file of one bus's scan names no port: it goes with a site of one bus only.
TEST_F(SiteScan, ScanOfOneBusSavedAloneIsRefusedForSeveralBuses) {
    ASSERT_EQ(runTrovex(buses.at("COM1")->serial, {"scan", "--port", "COM1", "--save", saved.string()}).status, 0);
    const std::size_t sentBefore = buses.at("COM1")->serial.wire().size();
    const auto one = site::readSavedSite(fileText(saved));
    ASSERT_TRUE(std::holds_alternative<std::vector<site::SavedBus>>(one));
    ASSERT_TRUE(site::holdsOneBusAlone(std::get<std::vector<site::SavedBus>>(one)));

    const TrovexRun run = scan({"--compare", saved.string()});

    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("holds the scan of one bus, with no port"));
    EXPECT_EQ(buses.at("COM1")->serial.wire().size(), sentBefore);
    EXPECT_TRUE(buses.at("COM2")->serial.wire().empty());
}

// ... and with a site of that one bus, as a trace file each makes it.
TEST_F(SiteScan, ScanOfOneBusSavedAloneComparesWithASiteOfThatBusAlone) {
    ASSERT_EQ(runTrovex(buses.at("COM1")->serial, {"scan", "--port", "COM1", "--save", saved.string()}).status, 0);

    const TrovexRun run = runOnSite(
        {"scan", "--port", "COM1", "--trace-dir", (folder.path() / "traces").string(), "--compare", saved.string()});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(linesOfBus(run.out, "COM1"), Contains("Nothing changed since " + saved.string() + "."));
    EXPECT_EQ(run.err, "");
}

// --save never loses a saved scan: a bus whose scan does not complete keeps the one saved before,
// with its time, so that the next comparison does not take its controllers for new ones.
TEST_F(SiteScan, BusGoneOnTheNextSaveKeepsItsSavedScan) {
    ASSERT_EQ(scan({"--save", saved.string()}).status, 0);
    const auto first = std::get<std::vector<site::SavedBus>>(site::readSavedSite(fileText(saved)));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_THAT(*first[0].scannedAt, MatchesPattern("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
    buses.at("COM2")->port.setAbsent(true);
    addBus("COM3").port.setAbsent(true);

    TrovexRun run = scan({"--port", "COM3", "--save", saved.string()});

    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(linesOf(run.err),
                Contains("trovex: --save: the scans of COM2 did not complete: the scans saved before are kept"));
    EXPECT_THAT(linesOf(run.err), Contains("trovex: --save: the scans of COM3 did not complete and are not saved"));
    const auto second = std::get<std::vector<site::SavedBus>>(site::readSavedSite(fileText(saved)));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].bus->port, "COM1");
    EXPECT_EQ(second[1], first[1]);

    buses.at("COM2")->port.setAbsent(false);
    run = scan({"--compare", saved.string()});

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(linesOfBus(run.out, "COM2"), Contains("Nothing changed since " + saved.string() + "."));
}

// One bus is compared with its own entry of a saved site, found by its port, and saved into it
// beside the others'; a site that holds no scan of the port is refused before the scan.
TEST_F(SiteScan, OneBusIsComparedWithAndSavedIntoItsEntryOfASavedSite) {
    ASSERT_EQ(scan({"--save", saved.string()}).status, 0);
    const auto before = std::get<std::vector<site::SavedBus>>(site::readSavedSite(fileText(saved)));
    firmware2001->config().fwMinor = 16;
    const auto scanCom2 = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments{"scan", "--port", "COM2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTrovex(buses.at("COM2")->serial, arguments);
    };

    TrovexRun run = scanCom2({"--compare", saved.string(), "--save", saved.string()});

    EXPECT_EQ(run.status, 1) << run.err;
    const Lines lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"", "S/N 2001 firmware: 2.15 → 2.16"}));
    const auto after = std::get<std::vector<site::SavedBus>>(site::readSavedSite(fileText(saved)));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].bus->port, "COM2");
    EXPECT_EQ(after[1].controllers.at(0).fwMinor, 16);

    addBus("COM3");
    run = runTrovex(buses.at("COM3")->serial, {"scan", "--port", "COM3", "--compare", saved.string()});

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "trovex: --compare: " + saved.string() + " holds no scan of COM3\n");
    EXPECT_TRUE(buses.at("COM3")->serial.wire().empty());
}

// A line break in a controller's text stays within its line, tagged as on the live board: it
// cannot fake the end of a bus's scan.
TEST_F(SiteScan, ControllersLineBreakStaysWithinItsLine) {
    firmware2001->config().infoLines = {"Main\r\nScan completed."};
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "live board" : "tagged lines");
        const TrovexRun run = runOnSite({"scan", "--port", "COM1", "--port", "COM2"}, terminal ? Terminals::output : Terminals::none);

        EXPECT_EQ(run.status, 0);
        const Lines lines = terminal ? test::screenAfter(run.out) : linesOfBus(run.out, "COM2");
        EXPECT_THAT(lines, Contains(HasSubstr("   Main\\x0D\\x0AScan completed.")));
        const auto ends = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with("Scan completed.") && !line.ends_with("\\x0AScan completed.");
        });
        EXPECT_EQ(ends, terminal ? 2 : 1) << "one end of each bus's scan:\n" << run.out;
    }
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

// Either protocol reaches the server's one port, and a host name is the same in any case.
TEST_F(SiteScan, TwoNamesOfOnePortAreRefusedBeforeAnythingIsSent) {
    const std::pair<std::string, std::string> cases[] = {
        {"rfc2217://127.0.0.1:4001", "tcp://127.0.0.1:4001"},
        {"tcp://LOCALHOST:4001", "tcp://localhost:4001"},
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(first);
        const TrovexRun run = runOnSite({"scan", "--port", "COM1", "--port", first, "--port", second});

        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "trovex: " + first + " and " + second + " lead to one port\n");
        EXPECT_TRUE(buses.at("COM1")->serial.wire().empty());
    }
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
    const TrovexRun run = scan({"--json"}, Terminals::outputAndErrorAsOne);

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
    // The last state stays drawn once; the buses' own results, told once every bus has ended, follow it.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), "2 buses: 2 done"), 1) << run.out;
    const auto total = std::find(screen.begin(), screen.end(), "2 buses: 2 done");
    ASSERT_GE(total - screen.begin(), 2);
    EXPECT_THAT(Lines(total - 2, total + 1), ElementsAre("COM1  1 found", "COM2  1 found", "2 buses: 2 done"));
}

}  // namespace
}  // namespace trovex::cli
