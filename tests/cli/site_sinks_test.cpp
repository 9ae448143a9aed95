// What the buses of a site share, written from many threads at once: every line arrives whole,
// headed with its bus, and none is lost.
#include "site/site_sinks.h"
#include "cli/tagged_bus_lines.h"
#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace trovex::cli {
namespace {

constexpr int kBuses = 8;
constexpr int kLinesEach = 200;

std::string portOf(int bus) { return "COM" + std::to_string(bus + 1); }

// A line long enough that a torn write would show: its bus, its number, and filler.
std::string lineOf(int bus, int number) {
    return "line " + std::to_string(number) + " of " + portOf(bus) + " " + std::string(120, 'x');
}

// Runs `write(bus, number)` for every line of every bus, the buses on threads of their own.
template <class Write>
void fromEveryBusAtOnce(Write write) {
    std::vector<std::jthread> threads;
    for (int bus = 0; bus < kBuses; ++bus)
        threads.emplace_back([bus, &write] {
            for (int number = 0; number < kLinesEach; ++number) write(bus, number);
        });
}

// Checks that `lines` hold every bus's lines whole, each bus's in order, after `head` and its
// port; `head` matches what comes before the port.
void expectWholeTaggedLines(const std::vector<std::string>& lines, const std::string& head) {
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kBuses * kLinesEach));
    const std::regex tagged(head + "(COM[0-9]+)\tline ([0-9]+) of \\1 x{120}\r?");
    std::map<std::string, int> next;
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, tagged)) << line;
        EXPECT_EQ(std::stoi(match[2]), next[match[1]]++) << line;
    }
}

std::vector<std::string> linesIn(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SiteSinks, LogFileGetsWholeLinesTaggedWithTheirPortFromConcurrentBuses) {
    const test::FreshFolder folder{"trovex-site-sinks"};
    const std::filesystem::path logFile = folder.path() / "site.log";
    std::ostringstream results;
    site::SiteSinks sinks(results, false, logFile, "dd.mm.yyyy hh:nn:ss ", nullptr);

    fromEveryBusAtOnce([&](int bus, int number) { sinks.logFileLine(portOf(bus), lineOf(bus, number)); });

    std::ifstream log(logFile, std::ios::binary);
    expectWholeTaggedLines(linesIn(log), "[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} ");
}

TEST(SiteSinks, TraceAndResultsTakeWholeLinesFromConcurrentBuses) {
    std::ostringstream results;
    std::ostringstream trace;
    site::SiteSinks sinks(results, true, std::nullopt, "", &trace);

    fromEveryBusAtOnce([&](int bus, int number) {
        sinks.traceLine(portOf(bus), lineOf(bus, number));
        sinks.result({{"port", portOf(bus)}, {"line", number}});
    });

    std::istringstream traced(trace.str());
    expectWholeTaggedLines(linesIn(traced), "");
    std::istringstream objects(results.str());
    const std::vector<std::string> resultLines = linesIn(objects);
    EXPECT_EQ(resultLines.size(), static_cast<std::size_t>(kBuses * kLinesEach));
    for (const std::string& line : resultLines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST(TaggedBusLines, HeadsEachLineWithItsBusOnTheStreamOfItsKind) {
    std::ostringstream log;
    std::ostringstream err;
    TaggedBusLines lines(log, err);
    std::vector<site::BusName> buses;
    for (int bus = 0; bus < kBuses; ++bus) buses.push_back({portOf(bus), std::nullopt});
    buses[2].label = "East wing";
    lines.begin(buses);

    fromEveryBusAtOnce([&](int bus, int number) {
        lines.busLine(static_cast<std::size_t>(bus), lineOf(bus, number));
        if (number == 0) lines.busNote(static_cast<std::size_t>(bus), "trovex: a note of " + portOf(bus));
    });

    std::string relabelled = log.str();
    // The label stands for the port.
    for (std::size_t at = relabelled.find("East wing\t"); at != std::string::npos;
         at = relabelled.find("East wing\t", at))
        relabelled.replace(at, 9, "COM3");
    std::istringstream tagged(relabelled);
    expectWholeTaggedLines(linesIn(tagged), "");
    const std::string notes = err.str();
    EXPECT_THAT(notes, ::testing::HasSubstr("East wing\ttrovex: a note of COM3\n"));
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), kBuses);
}

// A label comes from a file the terminal must not obey: its control characters are shown.
TEST(TaggedBusLines, LabelIsShownNeverObeyed) {
    std::ostringstream log;
    std::ostringstream err;
    TaggedBusLines lines(log, err);
    lines.begin({{"COM1", "East\x1B[2Jwing"}});

    lines.busLine(0, "Scan completed.");
    lines.busNote(0, "trovex: a note");

    EXPECT_EQ(log.str(), "East\\x1B[2Jwing\tScan completed.\n");
    EXPECT_EQ(err.str(), "East\\x1B[2Jwing\ttrovex: a note\n");
}

}  // namespace
}  // namespace trovex::cli
