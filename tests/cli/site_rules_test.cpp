// The site's rules where the options meet: Ctrl+C at each point of a site's `scan --compare
// --save` and of its `update --all`, against what is saved, compared, printed and returned; and an
// update whose address is not confirmed, on one bus and on a site.
#include "site/saved_scan.h"
#include "tests/cli/site_of_buses.h"
#include "tests/support/matches_pattern.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using test::MatchesPattern;
using ::testing::Contains;
using Lines = std::vector<std::string>;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Where Ctrl+C comes in a run of COM1 and COM2 worked in turn (--jobs 1). A scan's own ends as
// it reads the stop after closing its port, and the site's scan reads it again as soon as every
// bus has ended: after the scans comes only the update's plan.
enum class StopPoint {
    none,
    beforeTheScans,  // as COM1's port opens for its scan
    inTheScans,      // COM1 scanned, as COM2's port opens for its scan
    afterTheScans,   // every scan completed, as the plan's first result is written
    inATransfer,     // as COM1's first controller's update opens the port
};

// A results stream that raises Ctrl+C the first time a result holding `text` is written.
class StopOnResult : public std::stringbuf {
public:
    explicit StopOnResult(std::optional<std::string> text) : text_(std::move(text)) {}

protected:
    std::streamsize xsputn(const char* chars, std::streamsize count) override {
        const std::streamsize written = std::stringbuf::xsputn(chars, count);
        if (text_ && std::string_view(chars, static_cast<std::size_t>(count)).find(*text_) != std::string_view::npos) {
            text_.reset();
            std::raise(SIGINT);
        }
        return written;
    }

private:
    std::optional<std::string> text_;
};

const char* nameOf(StopPoint point) {
    switch (point) {
        case StopPoint::none:
            return "no stop";
        case StopPoint::beforeTheScans:
            return "before the scans";
        case StopPoint::inTheScans:
            return "in the scans";
        case StopPoint::afterTheScans:
            return "between the scans and the transfers";
        case StopPoint::inATransfer:
            return "in a transfer";
    }
    return "";
}

// COM1 with controllers 1234 and 1500, COM2 with 2001 and 2002, all at firmware 2.15.
class SiteRules : public SiteOfBuses {
protected:
    SiteRules() {
        addBus("COM1");
        addBus("COM2");
        controllers = {&addController("COM1", 1234, 5), &addController("COM1", 1500, 7),
                       &addController("COM2", 2001, 5), &addController("COM2", 2002, 6)};
    }

    void atFirmware215() {
        for (sim::Controller* controller : controllers) controller->config().fwMinor = 15;
    }

    // The run with Ctrl+C at `point`.
    TrovexRun runStoppedAt(StopPoint point, const std::vector<std::string>& arguments) {
        WatchedBus com1(*buses.at("COM1"));
        WatchedBus com2(*buses.at("COM2"));
        const auto stopAt = [](int time) {
            return [time](int times) {
                if (times == time) std::raise(SIGINT);
            };
        };
        StopOnResult results(point == StopPoint::afterTheScans ? std::optional<std::string>("\"planned\":true")
                                                               : std::nullopt);
        switch (point) {
            case StopPoint::none:
            case StopPoint::afterTheScans:
                break;
            case StopPoint::beforeTheScans:
                com1.opened = stopAt(1);
                break;
            case StopPoint::inTheScans:
                com2.opened = stopAt(1);
                break;
            case StopPoint::inATransfer:
                com1.opened = stopAt(2);
                break;
        }
        std::istringstream in;
        std::ostream out(&results);
        std::ostringstream err;
        const Invocation invocation = std::get<Invocation>(parseCommandLine(arguments, out, err));
        const int status =
            runInvocation(invocation, {in, out, err, false, false, false}, platform,
                          [&](const std::string& port) -> SerialFacility& { return port == "COM1" ? com1 : com2; });
        return {status, results.str(), err.str()};
    }

    // Each bus's own result: whether it did what it was asked, by its port.
    static std::map<std::string, bool> busesOk(const std::string& results, const char* busField) {
        std::map<std::string, bool> ok;
        for (const std::string& line : linesOf(results)) {
            const nlohmann::json result = nlohmann::json::parse(line);
            // One bus's result names no port.
            if (result.contains(busField) && !result.contains("serial")) ok[result.value("port", "")] = result["ok"];
        }
        return ok;
    }

    std::vector<sim::Controller*> controllers;
    const std::filesystem::path saved = folder.path() / "site.json";
};

// A stop saves and compares nothing, with one note saying so: not even for a bus whose scan
// completed before it. A run with no stop compares and saves every bus.
TEST_F(SiteRules, StopPointsOfAScanWithCompareAndSave) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    const struct {
        StopPoint point;
        bool comparedAndSaved;
        std::map<std::string, bool> scanned;  // each bus's result: its scan completed
    } cases[] = {
        {StopPoint::none, true, {{"COM1", true}, {"COM2", true}}},
        {StopPoint::beforeTheScans, false, {{"COM1", false}}},
        {StopPoint::inTheScans, false, {{"COM1", true}, {"COM2", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.point));
        atFirmware215();
        ASSERT_EQ(runOnSite({"scan", "--port", "COM1", "--port", "COM2", "--save", saved.string()}).status, 0);
        const std::string before = fileText(saved);
        controllers[0]->config().fwMinor = 16;
        controllers[2]->config().fwMinor = 16;

        const TrovexRun run = runStoppedAt(c.point, {"scan", "--port", "COM1", "--port", "COM2", "--jobs", "1",
                                                     "--compare", saved.string(), "--save", saved.string(), "--json"});

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(busesOk(run.out, "found"), c.scanned) << run.out;
        const std::size_t compared = c.comparedAndSaved ? 1 : 0;
        EXPECT_EQ(countOf(run.out, "\"change\":\"firmware\""), 2 * compared) << run.out;
        EXPECT_EQ(countOf(run.out, "\"changes\":1"), 2 * compared) << run.out;
        EXPECT_EQ(countOf(run.err, "COM1\tS/N 1234 firmware: 2.15 → 2.16\n"), compared) << run.err;
        EXPECT_EQ(countOf(run.err, "COM2\tS/N 2001 firmware: 2.15 → 2.16\n"), compared) << run.err;
        EXPECT_EQ(countOf(run.err, "trovex: stopped by Ctrl+C: nothing saved or compared\n"), 1 - compared) << run.err;
        if (!c.comparedAndSaved) {
            EXPECT_EQ(fileText(saved), before);
            continue;
        }
        const auto site = site::readSavedSite(fileText(saved));
        ASSERT_TRUE(std::holds_alternative<std::vector<site::SavedBus>>(site)) << fileText(saved);
        for (const site::SavedBus& bus : std::get<std::vector<site::SavedBus>>(site))
            EXPECT_EQ(bus.controllers.at(0).fwMinor, 16) << bus.bus->port;
    }
}

// The summary's rows from the site's summary, as "PORT S/N RESULT".
Lines summaryRows(const std::string& log) {
    const Lines lines = linesOf(log);
    auto header = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line.starts_with("Port ") && line.find("Result") != std::string::npos;
    });
    Lines rows;
    if (header == lines.rend()) return rows;
    const std::regex columns("  +");
    for (auto line = header.base(); line != lines.end() && line->starts_with("COM"); ++line) {
        const Lines cells(std::sregex_token_iterator(line->begin(), line->end(), columns, -1), {});
        rows.push_back(cells.at(0) + " " + cells.at(1) + " " + cells.at(6));
    }
    return rows;
}

// A bus is ok only when every controller planned for it was updated. A stop before the transfers
// leaves every planned controller "not updated: stopped", in the summary and the results.
TEST_F(SiteRules, StopPointsOfAnUpdateOfEveryBus) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    const std::string done = "Firmware program successfully completed";
    const std::string stopped = "not updated: stopped";
    const struct {
        StopPoint point;
        int status;
        std::map<std::string, bool> ok;
        Lines summary;
        std::set<int> updated;
    } cases[] = {
        {StopPoint::none,
         0,
         {{"COM1", true}, {"COM2", true}},
         {"COM1 1234 " + done, "COM1 1500 " + done, "COM2 2001 " + done, "COM2 2002 " + done},
         {1234, 1500, 2001, 2002}},
        {StopPoint::beforeTheScans, 1, {{"COM1", false}, {"COM2", false}}, {}, {}},
        {StopPoint::inTheScans,
         1,
         {{"COM1", false}, {"COM2", false}},
         {"COM1 1234 " + stopped, "COM1 1500 " + stopped, "COM2 - the scan did not complete"},
         {}},
        {StopPoint::afterTheScans,
         1,
         {{"COM1", false}, {"COM2", false}},
         {"COM1 1234 " + stopped, "COM1 1500 " + stopped, "COM2 2001 " + stopped, "COM2 2002 " + stopped},
         {}},
        {StopPoint::inATransfer,
         1,
         {{"COM1", false}, {"COM2", false}},
         {"COM1 1234 " + done, "COM1 1500 " + stopped, "COM2 2001 " + stopped, "COM2 2002 " + stopped},
         {1234}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.point));
        atFirmware215();

        const TrovexRun run = runStoppedAt(c.point, updateAll({"COM1", "COM2"}, {"--yes", "--jobs", "1", "--json"}));

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(busesOk(run.out, "updated"), c.ok) << run.out;
        EXPECT_EQ(summaryRows(run.err), c.summary) << run.err;
        const auto stoppedRows = static_cast<std::size_t>(std::count_if(
            c.summary.begin(), c.summary.end(), [&](const std::string& row) { return row.ends_with(stopped); }));
        EXPECT_EQ(countOf(run.out, "\"result\":\"" + stopped + "\""), stoppedRows) << run.out;
        std::set<int> updated;
        for (const sim::Controller* controller : controllers)
            if (controller->config().fwMinor == 16) updated.insert(controller->config().serialNo);
        EXPECT_EQ(updated, c.updated);
    }
}

// New firmware that does not confirm the address it is given back may answer at its restart
// address, perhaps another controller's: its update failed, and a line says where it may be.
TEST_F(SiteRules, UpdateWhoseAddressIsNotConfirmedFailsAndSaysWhereTheControllerMayBe) {
    sim::Controller& unconfirmed = *controllers[2];
    unconfirmed.config().loader.restartNetAdr = 1;
    unconfirmed.overrideReply(sim::ControllerRequest::rqSetNetAdr, std::nullopt);
    const std::string where = "address 5 not confirmed, may be at 1";
    const std::string image = this->image.string();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, bool> ok;  // each bus's own result, with --all
        std::string tag;                 // what heads COM2's lines
    } cases[] = {
        {"one bus, --serial", {"update", "--image", image, "--port", "COM2", "--serial", "2001"}, {}, ""},
        {"one bus, --all", {"update", "--image", image, "--port", "COM2", "--all"}, {{"", false}}, ""},
        {"a site", updateAll({"COM1", "COM2"}), {{"COM1", true}, {"COM2", false}}, "COM2\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        atFirmware215();
        unconfirmed.config().netAdr = 5;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--yes", "--json"});

        // One bus works through its own facility; a site's buses each through theirs.
        const TrovexRun run =
            runTrovex(buses.at("COM2")->serial, arguments,
                      [this](const std::string& port) -> SerialFacility& { return buses.at(port)->serial; });

        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(unconfirmed.config().fwMinor, 16);
        EXPECT_THAT(linesOf(run.err), Contains(c.tag + "trovex: S/N 2001 runs its new firmware: " + where));
        EXPECT_THAT(linesOf(run.err),
                    Contains(MatchesPattern(".*2001  2\\.15  2\\.16  5 +- +" + where + " +[0-9.]+ s")));
        for (const std::string& line : linesOf(run.out)) {
            const nlohmann::json result = nlohmann::json::parse(line);
            if (result.value("serial", 0) != 2001 || !result.contains("result")) continue;
            EXPECT_EQ(result["ok"], false);
            EXPECT_EQ(result["result"], where);
            EXPECT_FALSE(result.contains("address_after")) << line;
        }
        EXPECT_EQ(busesOk(run.out, "updated"), c.ok) << run.out;
    }
}

}  // namespace
}  // namespace trovex::cli
