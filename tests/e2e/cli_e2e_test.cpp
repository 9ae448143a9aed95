// The trovex program through the Linux backend against trovex-sim on a pseudo-terminal: it
// shows the lines the window shows.
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "operation/converter_discovery.h"
#include "scan/bus_scan.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/e2e/trovex_program.h"
#include "tests/support/child_process.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/update_image.h"
#include "tests/support/virtual_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using test::Arguments;
using test::Lines;
using test::linesOf;

// A summary's lines without the times, which vary.
Lines withoutTimes(const Lines& lines) {
    const std::regex seconds(R"( +[0-9]+\.[0-9] s$)");
    Lines without;
    for (const std::string& line : lines) without.push_back(std::regex_replace(line, seconds, ""));
    return without;
}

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

// 777's bootloader, at 256000 baud beside controllers at 19200, answers the short listen at its
// address in real time, and is reported with the address it answered at.
TEST_F(TrovexOnSimulatedBus, ScanBootloadersFindsTheBootloaderWithTheAddressItAnsweredAt) {
    const Run run = trovex({"scan", "--bootloaders", "--addresses", "1-20", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> reported;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        if (result.contains("controller")) reported.push_back(result["controller"]);
    }
    ASSERT_EQ(reported.size(), 3u) << run.out;
    EXPECT_EQ(reported[0]["serial"], 1234);
    EXPECT_EQ(reported[1]["serial"], 4321);
    EXPECT_EQ(reported[2],
              (nlohmann::json{
                  {"serial", 777}, {"type", 0x31}, {"firmware", "1.4"}, {"loader", true}, {"loader_address", 9}}));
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
        for (const FoundDevice& device : scanBus(ctx).found) found.push_back(device.serialNo.value());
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

// A site of three demo buses, each served by its own trovex-sim, updated by one command: the
// buses named in a --ports file with labels, their lines headed with the label, one plan, one
// summary grouped by port. A bus whose simulator has gone fails alone.
class TrovexOnThreeDemoBuses : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& bus : buses) ASSERT_TRUE(bus->waitUntilReady()) << bus->trace();
        std::ofstream(ports) << "# the demo site\n"
                             << buses[0]->linkPath() << "\tNorth\n"
                             << buses[1]->linkPath() << "\tSouth\n"
                             << buses[2]->linkPath() << "\tWest\n";
    }

    static std::unique_ptr<test::SimulatedBus> demoBus() {
        std::ifstream file(TROVEX_DEMO_BUS);
        return std::make_unique<test::SimulatedBus>(std::string{std::istreambuf_iterator<char>(file), {}},
                                                    std::vector<std::filesystem::path>{TROVEX_DEMO_IMAGE});
    }

    // A folder whose simulated port is the only one discovery could list, so that a run that
    // wrongly falls back on discovery never reaches the machine's own ports.
    std::string onlyBus() const { return buses[0]->folder().string(); }

    // The summary's line of `port`'s controller 1234, without its time.
    static std::string summaryOf1234(const Lines& lines, const std::string& port) {
        const Lines summary = withoutTimes(lines);
        for (auto line = summary.rbegin(); line != summary.rend(); ++line)
            if (line->starts_with(port) && line->find("  1234  ") != std::string::npos) return *line;
        return {};
    }

    std::unique_ptr<test::SimulatedBus> buses[3]{demoBus(), demoBus(), demoBus()};
    test::FreshFolder folder{"trovex-site-e2e"};
    const std::filesystem::path ports = folder.path() / "site.ports";
};

TEST_F(TrovexOnThreeDemoBuses, UpdateAllUpdatesEveryBusAtOnceAndSumsThemUpByPort) {
    // Some 15 s: three scans and three transfers in real time.
    const test::TrovexRun run = test::runTrovex({"update", "--image", TROVEX_DEMO_IMAGE, "--all", "--yes", "--ports",
                                                 ports.string(), "--port-folder", onlyBus()},
                                                std::chrono::seconds(50));

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = linesOf(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "To update: 3 of 15 controllers on 3 buses."), lines.end())
        << run.out;
    for (const char* label : {"North", "South", "West"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(label) + "\tFirmware started successfully."),
                  lines.end())
            << label;
    const std::regex updated(
        " +(North|South|West) +1234  2\\.15  2\\.16  5 +5 +Firmware program successfully completed");
    for (const auto& bus : buses) {
        const std::string line = summaryOf1234(lines, bus->linkPath());
        EXPECT_TRUE(std::regex_match(line.substr(std::min(line.size(), bus->linkPath().size())), updated))
            << line << "\n"
            << run.out;
    }
    EXPECT_EQ(run.err, "");
}

// A bus whose simulator has gone fails alone and keeps its saved scan, so that the next comparison
// does not take its controllers for new ones.
TEST_F(TrovexOnThreeDemoBuses, BusWhoseSimulatorIsGoneFailsWhileTheOthersAreScanned) {
    const std::filesystem::path saved = folder.path() / "site.json";
    ASSERT_EQ(test::runTrovex({"scan", "--ports", ports.string(), "--save", saved.string(), "--port-folder", onlyBus()})
                  .status,
              0);
    const nlohmann::json before = nlohmann::json::parse(std::ifstream(saved));
    buses[1]->unplug();

    const test::TrovexRun run = test::runTrovex(
        {"scan", "--ports", ports.string(), "--json", "--save", saved.string(), "--port-folder", onlyBus()});

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const nlohmann::json after = nlohmann::json::parse(std::ifstream(saved));
    EXPECT_EQ(after["buses"][1], before["buses"][1]) << after.dump(2);
    EXPECT_NE(run.err.find("--save: the scans of " + buses[1]->linkPath() +
                           " did not complete: the scans saved before are kept"),
              std::string::npos)
        << run.err;
    std::map<std::string, bool> scanned;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        if (result.contains("ok")) scanned[result["label"]] = result["ok"];
    }
    EXPECT_EQ(scanned, (std::map<std::string, bool>{{"North", true}, {"South", false}, {"West", true}})) << run.out;
    EXPECT_NE(run.err.find("West\tScan completed."), std::string::npos) << run.err;
}

// On a terminal the live lines own it: the first Ctrl+C's line and every result of --json, which
// the same terminal shows, stand whole above them, and nothing is left of an earlier drawing of them.
TEST_F(TrovexOnThreeDemoBuses, OnATerminalTheStopAndTheResultsStandAboveTheLiveLines) {
    test::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.valid());
    ASSERT_TRUE(terminal.resize(24, 100));
    test::ChildProcess program(TROVEX_EXE, {"scan", "--ports", ports.string(), "--json"},
                               {-1, terminal.terminal(), terminal.terminal()});
    terminal.leaveToProgram();
    ASSERT_TRUE(terminal.readUntil("3 buses: 3 scanning")) << terminal.shown();

    program.signal(SIGINT);

    ASSERT_TRUE(terminal.readToEnd(std::chrono::seconds(20))) << terminal.shown();
    EXPECT_EQ(program.reap(), 1);
    test::VirtualTerminal shown(24);
    ASSERT_TRUE(shown.print(terminal.shown())) << terminal.shown();
    Lines rows = shown.scrollback();
    for (const std::string& row : shown.screen()) rows.push_back(row);
    const auto count = [&rows](const std::function<bool(const std::string&)>& which) {
        return std::count_if(rows.begin(), rows.end(), which);
    };
    EXPECT_EQ(count([](const std::string& row) { return row == "trovex: stopping the scan; Ctrl+C again ends now"; }),
              1)
        << terminal.shown();
    EXPECT_EQ(count([](const std::string& row) { return row.starts_with("3 buses: "); }), 1) << terminal.shown();
    // The buses' own results, told once every bus has ended, follow the last state.
    const auto total =
        std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("3 buses: "); });
    ASSERT_NE(total, rows.end());
    EXPECT_EQ(*total, "3 buses: 3 stopped");
    std::map<std::string, bool> scanned;
    for (const std::string& row : rows) {
        if (!row.starts_with("{")) continue;
        const nlohmann::json result = nlohmann::json::parse(row, nullptr, false);
        ASSERT_FALSE(result.is_discarded()) << row;
        if (result.contains("ok")) scanned[result["label"]] = result["ok"];
    }
    EXPECT_EQ(scanned, (std::map<std::string, bool>{{"North", false}, {"South", false}, {"West", false}}))
        << terminal.shown();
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
    EXPECT_EQ(withoutTimes(Lines(err.end() - 4, err.end())),
              (Lines{"S/N   Old   New   Was at  Now at  Result                                   Time",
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

// A batch of two for a stop to come in: 1234's transfer takes a second (a block of 64 bytes
// a request, each request 20 ms after the block before), 4321 is next. The run writes its log file.
class BatchToStop {
public:
    Arguments arguments(bool confirmed = true) const {
        Arguments arguments{"update", "--image", image.string(), "--serial", "1234",      "--serial",
                            "4321",   "--port",  bus.linkPath(), "--log",    log.string()};
        if (confirmed) arguments.push_back("--yes");
        return arguments;
    }

    // The log file's texts, without their times.
    Lines logTexts() const {
        std::ifstream file(log);
        Lines texts;
        for (std::string line; std::getline(file, line);) {
            if (line.ends_with('\r')) line.pop_back();
            const std::size_t text = line.find(" | ");
            texts.push_back(text == std::string::npos ? line : line.substr(text + 3));
        }
        return texts;
    }

    // The firmware 1234 runs now, as "Check" shows it.
    std::string firmwareOf1234() {
        const Lines shown =
            test::operationLines(bus.serial(), bus.linkPath(), [](OperationContext& ctx) { checkSN(ctx, 1234); });
        const auto version = std::find_if(shown.begin(), shown.end(), [](const std::string& line) {
            return line.starts_with("Version firmware is ");
        });
        return version == shown.end() ? "none" : version->substr(20);
    }

    // Written before the bus, which copies it beside itself.
    static std::filesystem::path written(const std::filesystem::path& image) {
        test::writeUpdateImage(image, 0x31, Bytes(1000, 0x5A));
        return image;
    }

    test::FreshFolder files{"trovex-cli-e2e-stop"};
    const std::filesystem::path image = written(files.path() / "stop.rom");
    const std::filesystem::path log = files.path() / "trovex.log";
    const std::filesystem::path results = files.path() / "results.json";
    test::SimulatedBus bus{R"({
      "converter": {"serial": 1207, "mode": 0, "latency_ms": 0},
      "controllers": [
        {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15, "latency_ms": 20,
         "loader": {"image": "stop.rom", "block_size": 64, "restart_ms": 100,
                    "new_firmware_major": 2, "new_firmware_minor": 16}},
        {"serial": 4321, "address": 7, "type": 49, "firmware_major": 2, "firmware_minor": 15, "latency_ms": 0,
         "loader": {"image": "stop.rom", "restart_ms": 100, "new_firmware_major": 2, "new_firmware_minor": 16}}
      ]
    })",
                           {image}};
};

// How the program's output ends when the stop comes.
enum class OutputAtTheStop { read, pipesClosed, terminalHungUp };

// A stop from outside in the middle of 1234's transfer: the transfer runs to its end and the new
// firmware starts, 4321 is not updated, the log file gets every line and the stop line, and the run
// exits 1. After a hang-up what can no longer be shown is dropped while --json to a file goes on.
TEST(TrovexUpdate, StopInTheMiddleOfATransferFinishesThatControllerAndLeavesTheRest) {
    const struct {
        const char* what;
        int signal;
        const char* stoppedBy;
        OutputAtTheStop output;
    } cases[] = {
        {"Ctrl+C", SIGINT, "Ctrl+C", OutputAtTheStop::read},
        {"SIGTERM", SIGTERM, "SIGTERM", OutputAtTheStop::read},
        {"SIGHUP on a terminal that hung up", SIGHUP, "SIGHUP", OutputAtTheStop::terminalHungUp},
        {"SIGHUP with the output's pipes closed", SIGHUP, "SIGHUP", OutputAtTheStop::pipesClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BatchToStop batch;
        ASSERT_TRUE(batch.bus.waitUntilReady());
        int status = -1;
        std::string out;
        std::string err;
        if (c.output == OutputAtTheStop::terminalHungUp) {
            test::PseudoTerminal terminal;
            ASSERT_TRUE(terminal.valid());
            const UniqueFd results(::open(batch.results.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            Arguments arguments = batch.arguments();
            arguments.push_back("--json");
            test::ChildProcess program(TROVEX_EXE, arguments,
                                       {terminal.terminal(), results.get(), terminal.terminal()});
            ASSERT_TRUE(terminal.readUntil("Progress - ")) << terminal.shown();
            terminal.hangUp();
            program.signal(c.signal);
            status = program.reap(std::chrono::seconds(20));
        } else {
            test::ChildProcess program(TROVEX_EXE, batch.arguments());
            ASSERT_TRUE(program.readUntil([](const std::string& shown) {
                return shown.find("Progress - ") != std::string::npos;
            })) << program.out()
                << program.err();
            if (c.output == OutputAtTheStop::pipesClosed) program.closeOutput();
            program.signal(c.signal);
            status = program.finish();
            out = program.out();
            err = program.err();
        }

        EXPECT_EQ(status, 1) << out << err;
        EXPECT_EQ(batch.logTexts(), (Lines{"------ Start program ------", "Load image \"" + batch.image.string() + "\"",
                                           "Upload firmware to S/N=1234", "Firmware program successfully completed",
                                           "------ Stop program  ------"}));
        EXPECT_EQ(batch.firmwareOf1234(), "2.16");
        if (c.output == OutputAtTheStop::read) {
            const Lines lines = linesOf(out);
            ASSERT_GE(lines.size(), 3u) << out;
            EXPECT_EQ(withoutTimes(Lines(lines.end() - 3, lines.end())),
                      (Lines{"S/N   Old   New   Was at  Now at  Result                                   Time",
                             "1234  2.15  2.16  5       5       Firmware program successfully completed",
                             "4321  -     -     -       -       not updated: stopped                     -"}));
            EXPECT_EQ(err,
                      "trovex: stopping after S/N 1234; Ctrl+C again ends now and leaves it in its bootloader\n"
                      "trovex: stopped by " +
                          std::string(c.stoppedBy) + ": the controllers left are not updated\n");
        } else if (c.output == OutputAtTheStop::terminalHungUp) {
            std::ifstream file(batch.results);
            std::vector<std::tuple<int, bool, std::string>> results;
            for (std::string line; std::getline(file, line);) {
                const nlohmann::json result = nlohmann::json::parse(line);
                results.emplace_back(result["serial"], result["ok"], result["result"]);
            }
            EXPECT_EQ(results, (std::vector<std::tuple<int, bool, std::string>>{
                                   {1234, true, "Firmware program successfully completed"},
                                   {4321, false, "not updated: stopped"}}));
        }
    }
}

// The terminal hangs up while the update's question waits for its answer: the answer is No, at
// once, and no controller is sent a thing.
TEST(TrovexUpdate, HangUpAtTheQuestionAnswersNo) {
    BatchToStop batch;
    ASSERT_TRUE(batch.bus.waitUntilReady());
    test::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.valid());
    test::ChildProcess program(TROVEX_EXE, batch.arguments(false),
                               {terminal.terminal(), terminal.terminal(), terminal.terminal()});
    ASSERT_TRUE(terminal.readUntil("[y/N] ")) << terminal.shown();

    program.signal(SIGHUP);
    terminal.hangUp();

    EXPECT_EQ(program.reap(), 1);
    EXPECT_EQ(batch.logTexts().back(), "------ Stop program  ------");
    EXPECT_EQ(batch.bus.trace(), "");
}

// With nothing on the bus the direct scan asks all 255 addresses, 1.8 s each: Ctrl+C stops it
// at its next address, as the second click on the button does, and says so at once.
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
    EXPECT_EQ(program.err(), "trovex: stopping the scan; Ctrl+C again ends now\n");
    EXPECT_NO_THROW(bus.serial().open(bus.linkPath()));
}

// A pipe whose buffer is full before a program gets its writing end: the program's first write
// to it waits until the reader takes something.
struct FullPipe {
    FullPipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        readEnd = UniqueFd(ends[0]);
        writeEnd = UniqueFd(ends[1]);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        for (ssize_t written; (written = ::write(ends[1], block.data(), block.size())) > 0;)
            filled += static_cast<std::size_t>(written);
        ::fcntl(ends[1], F_SETFL, 0);
    }

    // Everything in the pipe until its writers have all gone, or `limit` passes.
    std::string drain(std::chrono::seconds limit) const {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pollfd readable{readEnd.get(), POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return text;
            char chunk[4096];
            const ssize_t count = ::read(readEnd.get(), chunk, sizeof chunk);
            if (count <= 0) return text;
            text.append(chunk, static_cast<std::size_t>(count));
        }
    }

    UniqueFd readEnd;
    UniqueFd writeEnd;
    std::size_t filled = 0;
};

// Whether the process `pid` waits in a write to `fd`, as the kernel tells it; none when the
// kernel does not tell.
std::optional<bool> writingTo(pid_t pid, int fd) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string call;
    std::string firstArgument;
    if (!(file >> call)) return std::nullopt;
    file >> firstArgument;
    std::ostringstream expected;
    expected << "0x" << std::hex << fd;
    return call == std::to_string(SYS_write) && firstArgument == expected.str();
}

// A stop that comes while the program waits to write to standard output, a pipe its reader has
// left full, interrupts that write: the write is taken up again once the reader reads, and every
// line after it comes too.
TEST(TrovexScan, StopWhileOutputWaitsOnAFullPipeLosesNoLine) {
    test::SimulatedBus bus(R"({"converter": {"serial": 1207, "mode": 0, "latency_ms": 0}, "controllers": []})");
    ASSERT_TRUE(bus.waitUntilReady());
    FullPipe pipe;
    ASSERT_TRUE(pipe.writeEnd.valid());
    test::ChildProcess program(TROVEX_EXE, {"scan", "--port", bus.linkPath()}, {-1, pipe.writeEnd.get(), -1});
    pipe.writeEnd.reset();
    std::optional<bool> writing;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((writing = writingTo(program.pid(), STDOUT_FILENO)) == false && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!writing) GTEST_SKIP() << "the kernel does not tell which system call a process waits in";
    ASSERT_TRUE(*writing) << "the program never waited to write to its standard output";

    program.signal(SIGINT);
    // Once the stop is announced the waiting write has been interrupted; only then is the pipe read.
    ASSERT_TRUE(program.readErrorUntil([](const std::string& err) { return err.ends_with("\n"); }));
    const std::string written = pipe.drain(std::chrono::seconds(30));

    EXPECT_EQ(program.finish(), 1) << program.err();
    ASSERT_GE(written.size(), pipe.filled);
    EXPECT_EQ(linesOf(written.substr(pipe.filled)),
              (Lines{"Scanning started ...", "Start direct scan...", " ", "", "Scan breaking!"}));
    EXPECT_EQ(program.err(), "trovex: stopping the scan; Ctrl+C again ends now\n");
}

}  // namespace
}  // namespace trovex
