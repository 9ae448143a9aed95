// `trovex scan --save` and `--compare` on the virtual-time bus: what a site's scan is saved as,
// what changed on the bus since, and bad files.
#include "site/saved_scan.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "scan/scan_requests.h"
#include "tests/cli/site_bus.h"
#include "tests/cli/trovex_run.h"
#include "tests/support/frame_listener.h"
#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using Lines = std::vector<std::string>;

// Runs whole `trovex scan` commands against a simulated site and checks exit status, output, the
// saved file and what went over the wire. The fixture builds the bus and keeps hold of its
// controllers; a comparing test saves a scan, alters those controllers and scans again with
// `--compare`. Bus and folder are shared by the runs within a test, so the save has to come before
// the changes it is to reveal. `fileText` reads a saved file whole, for `readSavedScan` to take
// apart.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Four controllers on the bus itself and one behind Torvo-Net converter 3000.
class ScanCompare : public SiteBus {
protected:
    // `add` hands back the controller on the bus, and the references are kept so that a test can
    // change its settings between two scans.
    ScanCompare()
        : c1234(add(siteController(1234, 5))),
          c1500(add(siteController(1500, 7))),
          c2500(add(siteController(2500, 8))),
          c4321(add(siteController(4321, 9, 0x32))) {
        addTorvoNet(3000, 12, {siteController(1600, 21)});
    }

    TrovexRun scan(std::vector<std::string> more) {
        std::vector<std::string> arguments{"scan", "--port", "COM1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTrovex(serial, arguments);
    }

    sim::Controller& c1234;
    sim::Controller& c1500;
    sim::Controller& c2500;
    sim::Controller& c4321;
    test::FreshFolder folder{"trovex-scan-compare-test"};
    // Built from `folder`, so it must stay declared after it: members are initialized in the order
    // of declaration.
    const std::string saved = (folder.path() / "site.json").string();
};

TEST_F(ScanCompare, SavedScanHoldsEveryControllerTheScanFound) {
    const TrovexRun run = scan({"--save", saved});

    EXPECT_EQ(run.status, 0) << run.err;
    const auto read = site::readSavedScan(fileText(saved));
    ASSERT_TRUE(std::holds_alternative<std::vector<site::ScannedController>>(read)) << fileText(saved);
    const auto& controllers = std::get<std::vector<site::ScannedController>>(read);
    std::vector<std::uint16_t> serialNos;
    for (const site::ScannedController& controller : controllers) serialNos.push_back(controller.serialNo);
    // Converter 3000 is itself listed among the controllers on the bus, while 1600 from its
    // sub-network comes after them all, out of serial-number order.
    EXPECT_EQ(serialNos, (std::vector<std::uint16_t>{1234, 1500, 2500, 3000, 4321, 1600}));
    EXPECT_EQ(controllers[5],
              (site::ScannedController{
                  .serialNo = 1600, .netAdr = 21, .type = 0x31, .fwMajor = 2, .fwMinor = 15, .behindTorvoNet = 3000}));
}

TEST_F(ScanCompare, CompareTellsEachChangeInALineAndFailsWhenThereIsOne) {
    ASSERT_EQ(scan({"--save", saved}).status, 0);

    TrovexRun run = scan({"--compare", saved});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesOf(run.out).back(), "Nothing changed since " + saved + ".");

    // Five controllers, one kind of change each. 2500 stays attached and is merely silent, which
    // the comparison tells as gone.
    c1234.config().netAdr = 6;
    c1500.config().loaderRunning = true;
    c1500.config().link = sim::Link::normal;
    add(siteController(1700, 10));
    c2500.faults().silent = true;
    c4321.config().fwMinor = 16;
    run = scan({"--compare", saved});

    EXPECT_EQ(run.status, 1);
    const Lines lines = linesOf(run.out);
    // Keeps `lines.end() - 7` inside the list: the scan's ending, a blank line and five changes in
    // serial-number order.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(Lines(lines.end() - 7, lines.end()), (Lines{
                                                       "Scan completed.",
                                                       "",
                                                       "S/N 1234 moved: address 5 → address 6",
                                                       "S/N 1500 now in its bootloader: was address 7, type 0x31, "
                                                       "firmware 2.15",
                                                       "S/N 1700 added: address 10, type 0x31, firmware 2.15",
                                                       "S/N 2500 gone: was address 8, type 0x31, firmware 2.15",
                                                       "S/N 4321 firmware: 2.15 → 2.16",
                                                   }));

    // `--compare` leaves the saved file as it was, so the same five changes are told again, now as
    // JSON.
    run = scan({"--compare", saved, "--json"});

    EXPECT_EQ(run.status, 1);
    std::vector<std::string> changes;
    nlohmann::json summary;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        // A line with `change` is a change, one with `ok` the summary. `value` below gives 0 where
        // a line has no `serial` of its own, so such lines pass by without an error.
        if (result.contains("change")) changes.push_back(result["change"]);
        if (result.contains("ok")) summary = result;
        if (result.value("serial", 0) == 1234) {
            EXPECT_EQ(result["before"]["address"], 5);
            EXPECT_EQ(result["after"]["address"], 6);
        }
    }
    EXPECT_EQ(changes, (Lines{"moved", "now_in_loader", "added", "gone", "firmware"}));
    // The scan itself completed, so `ok` is true although the exit status is 1 for the
    // differences.
    EXPECT_EQ(summary["ok"], true);
    EXPECT_EQ(summary["changes"], 5);
}

// A file to compare with that is no saved scan, or a file that cannot be saved, ends the command
// before anything is sent (not even the discovery that would choose the port).
TEST_F(ScanCompare, BadFileIsBadUsageNamedWithTheReasonAndNothingIsSent) {
    const std::string file = (folder.path() / "given.json").string();
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
        std::string err;  // how the one line begins
    };
    // The first three spoil the file to compare with at three depths: not JSON, JSON without the
    // format mark, and a controller entry lacking a field. The last saves into a folder that does
    // not exist, and its empty text plays no part.
    const Case cases[] = {
        {"{not json",
         {"scan", "--compare", file},
         "trovex: --compare: " + file + " does not parse: parse error at line 1, column "},
        {R"({"controllers": []})",
         {"scan", "--compare", file},
         "trovex: --compare: " + file + " is not a saved scan: no \"format\": \"trovex-scan\""},
        {R"({"format": "trovex-scan", "version": 1, "controllers": [{"serial": 1}]})",
         {"scan", "--compare", file},
         "trovex: --compare: " + file + " is not a saved scan: controller 1: \"type\" is missing"},
        {"",
         {"scan", "--save", (folder.path() / "missing" / "site.json").string()},
         "trovex: --save: cannot write " + (folder.path() / "missing" / "site.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the command runs. Opening it also drops the text of the case before.
        std::ofstream(file) << c.text;

        const TrovexRun run = runTrovex(serial, c.arguments);

        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Just the beginning is compared, as the JSON parser's or the system's own wording may
        // follow.
        EXPECT_THAT(run.err, ::testing::StartsWith(c.err));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(serial.wire().empty());
    }
}

// A scan cut short would show the controllers it did not reach as gone.
TEST_F(ScanCompare, ScanThatDoesNotCompleteSavesAndComparesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    ASSERT_EQ(scan({"--save", saved}).status, 0);
    const std::string another = (folder.path() / "again.json").string();
    // Ties the interrupt to a request seen on the bus, so the scan is cut at a set point rather
    // than after some delay. `raise` returns once the signal has been handled, so the scan carries
    // on from here and has to notice it.
    com1.attach<test::FrameListener>(sim::kFirmwareBaud, GetPack(LinkMode::Normal, rqRange(0, 0x7FFF)),
                                     [](int) { std::raise(SIGINT); });

    const TrovexRun run = scan({"--compare", saved, "--save", another});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.out).back(), "Scan breaking!");
    EXPECT_EQ(run.err, "trovex: the scan did not complete: nothing saved or compared\n");
    // With both options given, the cut scan must leave no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(another));
}

}  // namespace
}  // namespace trovex::cli
