// The trovex program through the Linux backend against trovex-sim on a pseudo-terminal: it
// shows the lines the window shows.
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "link/converter_discovery.h"
#include "scan/bus_scan.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/e2e/trovex_program.h"
#include "tests/support/child_process.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/update_image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using test::Arguments;
using test::Lines;
using test::linesOf;

class TrovexOnSimulatedBus : public ::testing::Test {
protected:
    explicit TrovexOnSimulatedBus(const std::string& description = test::kSimulatedBus,
                                  const std::vector<std::filesystem::path>& besideIt = {})
        : bus(description, besideIt) {}

    void SetUp() override { ASSERT_TRUE(bus.waitUntilReady()) << bus.trace(); }

    Arguments onTheBus(Arguments arguments) const {
        arguments.insert(arguments.end(), {"--port-folder", bus.folder().string()});
        return arguments;
    }

    using Run = test::TrovexRun;

    // trovex with the simulated converter as the only port on offer.
    Run trovex(const Arguments& arguments) { return test::runTrovex(onTheBus(arguments)); }

    // The log view after the window's operation on the same bus.
    Lines windowLines(const std::function<void(OperationContext&)>& operation) {
        return test::operationLines(bus.serial(), bus.linkPath(), operation);
    }

    test::SimulatedBus bus;
};

TEST_F(TrovexOnSimulatedBus, PortsListsTheConverterAsRescanDoes) {
    const Run run = trovex({"ports"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), windowLines([](OperationContext& ctx) { discoverConverters(ctx.op, ctx.serial); }));
    EXPECT_EQ(linesOf(run.out).front(), bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".");
    EXPECT_EQ(run.err, "");
}

TEST_F(TrovexOnSimulatedBus, QueriesShowTheWindowsLines) {
    const struct {
        Arguments arguments;
        std::function<void(OperationContext&)> operation;
    } cases[] = {
        {{"query", "--address", "5"}, [](OperationContext& ctx) { checkNetAddr(ctx, 5); }},
        {{"query", "--serial", "4321"}, [](OperationContext& ctx) { checkSN(ctx, 4321); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Run run = trovex(c.arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        const Lines window = windowLines(c.operation);
        ASSERT_GE(window.size(), 5u);
        EXPECT_EQ(linesOf(run.out), window);
        EXPECT_EQ(run.err, "trovex: port " + bus.linkPath() + ", the first converter discovery lists\n");
    }
}

// The README's demonstration: sim/demo-bus.json, with a Torvo-Net converter and its controllers.
class TrovexOnTheDemoBus : public TrovexOnSimulatedBus {
protected:
    TrovexOnTheDemoBus() : TrovexOnSimulatedBus(demoBus(), {TROVEX_DEMO_IMAGE}) {}

    static std::string demoBus() {
        std::ifstream file(TROVEX_DEMO_BUS);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

TEST_F(TrovexOnTheDemoBus, ScanReportsEveryControllerTheWindowsScanFindsInJson) {
    const Run run = trovex({"scan", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<int> reported;
    nlohmann::json summary;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        EXPECT_EQ(result["command"], "scan");
        if (result.contains("controller"))
            reported.push_back(result["controller"]["serial"]);
        else
            summary = result;
    }
    std::vector<int> found;
    const Lines window = windowLines([&found](OperationContext& ctx) {
        for (const FoundDevice& device : scanBus(ctx).found) found.push_back(device.serialNo);
    });
    EXPECT_EQ(reported, found);
    EXPECT_EQ(reported, (std::vector<int>{1234, 3000, 4321, 5001, 5002}));
    EXPECT_EQ(summary["ok"], true);
    EXPECT_EQ(summary["found"], 5);
    EXPECT_EQ(summary["log"].get<Lines>(), window);
    // Without a terminal the log view's lines follow the port note on standard error.
    Lines errLines = linesOf(run.err);
    ASSERT_FALSE(errLines.empty());
    errLines.erase(errLines.begin());
    EXPECT_EQ(errLines, window);
}

// The search asks at 19200 baud, so 777, whose bootloader listens at 256000, is not found and
// not planned; 1234 is updated, the others are listed with their reasons. Afterwards nothing needs
// the image.
TEST_F(TrovexOnTheDemoBus, UpdateAllUpdatesWhatTheImageIsForAndASecondRunPlansNothing) {
    const Run run = trovex({"update", "--image", TROVEX_DEMO_IMAGE, "--all", "--yes"});

    EXPECT_EQ(run.status, 0) << run.err;
    Lines lines = linesOf(run.out);
    const auto plan = std::find(lines.begin(), lines.end(), "S/N   Address     Type  Firmware     Plan");
    ASSERT_GE(lines.end() - plan, 7) << run.out;
    EXPECT_EQ(Lines(plan + 1, plan + 7), (Lines{
                                             "1234  5           0x31  2.15 → 2.16  update",
                                             "3000  12          0x27  1.10         Torvo-Net converter",
                                             "4321  7           0x32  3.2          other type",
                                             "5001  21          0x31  2.15         behind Torvo-Net 3000",
                                             "5002  bootloader  0x31  1.4          behind Torvo-Net 3000",
                                             "To update: 1 of 5 controllers.",
                                         }));
    ASSERT_GE(lines.size(), 6u);
    const std::regex seconds(R"( +[0-9]+\.[0-9] s$)");
    Lines summary;
    for (auto line = lines.end() - 6; line != lines.end(); ++line)
        summary.push_back(std::regex_replace(*line, seconds, ""));
    EXPECT_EQ(summary, (Lines{
                           "S/N   Old   New   Was at  Now at  Result                                   Time",
                           "1234  2.15  2.16  5       5       Firmware program successfully completed",
                           "3000  1.10  -     12      12      Torvo-Net converter                      -",
                           "4321  3.2   -     7       7       other type                               -",
                           "5001  2.15  -     21      21      behind Torvo-Net 3000                    -",
                           "5002  1.4   -     -       -       behind Torvo-Net 3000                    -",
                       }));

    const Run again = trovex({"update", "--image", TROVEX_DEMO_IMAGE, "--all", "--yes"});

    EXPECT_EQ(again.status, 0) << again.err;
    lines = linesOf(again.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1234  5           0x31  2.16      already at 2.16"), lines.end())
        << again.out;
    EXPECT_EQ(lines.back(), "No controller needs this image.");
}

// Three controllers on one command: 1234 runs its firmware, 4321's bootloader does not start
// when asked (it stays silent long after "PROG"), 777's bootloader runs already. The image goes beside the bus, as the
// loaders read it.
TEST(TrovexUpdate, BatchGoesOnPastARefusingControllerAndSumsUpAllThree) {
    test::FreshFolder images("trovex-cli-e2e");
    const std::filesystem::path image = images.path() / "batch.rom";
    test::writeUpdateImage(image, 0x31, Bytes(1200, 0x5A));
    test::SimulatedBus bus(R"({
      "converter": {"serial": 1207, "mode": 0, "latency_ms": 0},
      "controllers": [
        {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15, "latency_ms": 0,
         "loader": {"image": "batch.rom", "restart_ms": 100, "new_firmware_major": 2, "new_firmware_minor": 16}},
        {"serial": 4321, "address": 7, "type": 49, "firmware_major": 3, "firmware_minor": 2, "latency_ms": 0,
         "loader": {"image": "batch.rom", "start_ms": 60000}},
        {"serial": 777, "address": 9, "type": 49, "firmware_major": 1, "firmware_minor": 4, "bootloader": true,
         "latency_ms": 0, "loader": {"image": "batch.rom", "restart_ms": 100}}
      ]
    })",
                           {image});
    ASSERT_TRUE(bus.waitUntilReady());

    test::ChildProcess program(TROVEX_EXE, {"update", "--image", image.string(), "--serial", "1234", "--serial", "4321",
                                            "--serial", "777", "--yes", "--json", "--port", bus.linkPath()});
    EXPECT_EQ(program.finish(), 1) << program.err();

    std::vector<std::pair<int, bool>> results;
    for (const std::string& line : linesOf(program.out())) {
        const nlohmann::json result = nlohmann::json::parse(line);
        results.emplace_back(result["serial"], result["ok"]);
    }
    EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{1234, true}, {4321, false}, {777, true}}));
    const Lines err = linesOf(program.err());
    ASSERT_GE(err.size(), 4u);
    const Lines summary(err.end() - 4, err.end());
    const std::regex seconds(R"( +[0-9]+\.[0-9] s$)");
    Lines withoutTimes;
    for (const std::string& line : summary) withoutTimes.push_back(std::regex_replace(line, seconds, ""));
    EXPECT_EQ(withoutTimes, (Lines{"S/N   Old   New   Was at  Now at  Result                                   Time",
                                   "1234  2.15  2.16  5       5       Firmware program successfully completed",
                                   "4321  3.2   -     7       -       Wrong answer",
                                   "777   1.4   2.16  -       9       Firmware program successfully completed"}))
        << program.err();
}

// The Linux program lists only the folder's links to pseudo-terminals: a folder without one (a
// simulator gone leaves its link behind) is bad usage, never the system's own ports.
TEST(TrovexPortFolder, FolderWithoutLinksToPseudoTerminalsIsBadUsage) {
    const test::FreshFolder folder("trovex-port-folder-test");
    std::filesystem::create_directory_symlink("/dev/pts/999999", folder.path() / "gone");

    for (const std::string command : {"ports", "scan"}) {
        SCOPED_TRACE(command);
        const test::TrovexRun run = test::runTrovex({command, "--port-folder", folder.path().string()});

        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "trovex: --port-folder: " + folder.path().string() + " holds no links to pseudo-terminals\n");
        EXPECT_EQ(run.out, "");
    }
}

// With nothing on the bus the direct scan asks all 255 addresses, 1.8 s each: Ctrl+C stops it
// at its next address, as the second click on the button does.
TEST(TrovexScan, InterruptEndsTheScanWithScanBreakingAndFreesThePort) {
    test::SimulatedBus bus(R"({"converter": {"serial": 1207, "mode": 0, "latency_ms": 0}, "controllers": []})");
    ASSERT_TRUE(bus.waitUntilReady());
    test::ChildProcess program(TROVEX_EXE, {"scan", "--port", bus.linkPath()});
    ASSERT_TRUE(program.readUntil([](const std::string& out) {
        return out.find("Start direct scan...\n") != std::string::npos;
    })) << program.out()
        << program.err();

    program.signal(SIGINT);
    EXPECT_EQ(program.finish(), 1) << program.err();

    EXPECT_EQ(linesOf(program.out()),
              (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan breaking!"}));
    EXPECT_EQ(program.err(), "");
    EXPECT_NO_THROW(bus.serial().open(bus.linkPath()));
}

}  // namespace
}  // namespace trovex
