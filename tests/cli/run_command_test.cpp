// The commands on the virtual-time bus: which port they use, how they judge the outcome, what
// they print where.
#include "cli/run_command.h"

#include "firmware/loader_requests.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "sim/controller.h"
#include "sim/converter.h"
#include "sim/image_payload.h"
#include "sim/virtual_serial.h"
#include "tests/support/frame_listener.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/matches_pattern.h"
#include "tests/support/update_image.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Arguments = std::vector<std::string>;

using test::MatchesPattern;
// Baseline controller for the whole suite. Expected output is written out from these values:
// devType 0x3C becomes "Type Ctrl is 0x3C", fwMajor 2 and fwMinor 7 become "2.7". Tests that need
// more controllers copy this config and change serialNo and netAdr, so that no two on the bus
// share either. A change here means changing the expected strings too.
sim::ControllerConfig controller4660() {
    sim::ControllerConfig config;
    config.serialNo = 4660;
    config.netAdr = 5;
    config.devType = 0x3C;
    config.fwMajor = 2;
    config.fwMinor = 7;
    config.infoLines = {"Door A"};
    return config;
}

// The program's world: COM1 with a converter and controller 4660 at address 5 behind it.
class Trovex : public ::testing::Test {
protected:
    // Runs after each test body while serial is still alive, so a command that returns without
    // closing its port fails the test whatever else it checked. It has to be an EXPECT: the ASSERT
    // macros return from the function, which a destructor does not allow.
    ~Trovex() override { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    // Takes a command line through parsing and execution and returns the exit status. Parser
    // messages go to the same err as the run's own, so a test sees both in one place; usage text
    // goes to a local stream and is dropped. The streams and the bus record keep growing from one
    // call to the next, which is why tests that run twice empty out or err in between.
    int run(const Arguments& arguments) {
        std::ostringstream usage;
        const auto parsed = parseCommandLine(arguments, usage, err);
        // An int in place of an Invocation means the parser has already settled the exit status,
        // and there is nothing to run.
        if (const int* status = std::get_if<int>(&parsed)) return *status;
        const Console console{in, out, err, false, false, false};
        return runInvocation(std::get<Invocation>(parsed), console, serial);
    }

    std::vector<std::string> outLines() const { return linesOf(out.str()); }
    // Splits at \n and at nothing else: a \r stays on the end of its line, a blank line gives an
    // empty string, and a final \n adds no extra element. "a\n\nb\n" gives "a", "", "b".
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }

    // Declared first because com1, converter and controller are references obtained from it in
    // their initialisers; members are initialised in the order they are declared.
    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");
    sim::Converter& converter = com1.attach<sim::Converter>();
    sim::Controller& controller = com1.attach<sim::Controller>(controller4660());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(Trovex, WithoutAPortTheFirstPortDiscoveryListsIsUsedAndNamed) {
    // COM0 stands first among the candidates but is absent, so the port used has to be the first
    // where a converter is found, not simply the first name in the list.
    serial.addPort("COM0").setAbsent(true);
    serial.setCandidates({{"/COM0", ""}, {"/COM1", ""}});

    EXPECT_EQ(run({"query", "--address", "5"}), 0);

    EXPECT_EQ(err.str(), "trovex: port COM1, the first converter discovery lists\n");
    // Discovery's own lines are not the command's.
    EXPECT_THAT(outLines(), ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660",
                                        "Memory size is 8 kb", "", ">> Door A"));
}

TEST_F(Trovex, NoConverterFoundEndsBeforeAnyRequest) {
    // With the port absent, discovery finds nothing and the run ends with 1, not the 2 of bad
    // usage: the command line itself was in order.
    com1.setAbsent(true);

    EXPECT_EQ(run({"open-door", "--address", "5"}), 1);

    EXPECT_EQ(err.str(), "trovex: Not found any converters! Name the port with --port.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(serial.writes().empty());
}

// 0 only when the operation reports success; its lines and boxes are shown as they come.
TEST(TrovexExitStatus, FollowsTheOperationsOutcome) {
    // One run of the program: arrange changes the port or the controller after both are set up and
    // before the command starts, and status is the exit status expected.
    struct Case {
        const char* name;
        Arguments arguments;
        std::function<void(sim::VirtualPort&, sim::Controller&)> arrange;
        int status;
    };
    const auto nothing = [](sim::VirtualPort&, sim::Controller&) {};
    const auto absent = [](sim::VirtualPort& port, sim::Controller&) { port.setAbsent(true); };
    const auto silent = [](sim::VirtualPort&, sim::Controller& controller) { controller.faults().silent = true; };
    // The confirmation carries 9 while the case asks for address 7, so an answer alone must not
    // count as success.
    const auto wrongSetup = [](sim::VirtualPort&, sim::Controller& controller) {
        controller.overrideReply(sim::ControllerRequest::rqSetNetAdr, Bytes{0, 0, 0, 0, 0, 9});
    };
    // The controller is still found, but its information line comes back without text. That alone
    // has to turn a query by serial number into a failure.
    const auto missingLine = [](sim::VirtualPort&, sim::Controller& controller) {
        controller.overrideReply(sim::ControllerRequest::rqInfoLine, Bytes{0, 0, 0, 0, 0});
    };
    // Most commands appear with both outcomes. Setting the address a controller already has, 5 to
    // 5, counts as success, while a port listing that finds no converter counts as failure.
    const Case cases[] = {
        {"ports", {"ports"}, nothing, 0},
        {"ports, none found", {"ports"}, absent, 1},
        {"query by address", {"query", "--address", "5"}, nothing, 0},
        {"query of a silent controller", {"query", "--address", "5"}, silent, 1},
        {"query by serial number", {"query", "--serial", "4660"}, nothing, 0},
        {"query by serial number, a line missing", {"query", "--serial", "4660"}, missingLine, 1},
        {"query on a port that will not open", {"query", "--serial", "4660"}, absent, 1},
        {"address change", {"set-address", "--serial", "4660", "--to", "7"}, nothing, 0},
        {"address the controller has", {"set-address", "--serial", "4660", "--to", "5"}, nothing, 0},
        {"address change confirmed wrong", {"set-address", "--serial", "4660", "--to", "7"}, wrongSetup, 1},
        {"door opening", {"open-door", "--address", "5"}, nothing, 0},
        {"door opening that nobody answers", {"open-door", "--address", "5"}, silent, 1},
        {"door opening on a port that will not open", {"open-door", "--address", "5"}, absent, 1},
        {"scan", {"scan"}, nothing, 0},
        {"scan on a port that will not open", {"scan"}, absent, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a bus of its own, so a silent controller, an absent port or a changed
        // address cannot leak into the next case. That is why this is a plain TEST and not built
        // on the fixture, whose single bus lasts for the whole test.
        sim::VirtualSerialFacility serial;
        sim::VirtualPort& com1 = serial.addPort("COM1");
        com1.attach<sim::Converter>();
        c.arrange(com1, com1.attach<sim::Controller>(controller4660()));
        Arguments arguments = c.arguments;
        // All commands but ports are given COM1 outright, so their status comes from the operation
        // and not from a search for a port. The ports command goes without, since the search is
        // its operation.
        if (arguments.front() != "ports") arguments.insert(arguments.end(), {"--port", "COM1"});
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const auto parsed = parseCommandLine(arguments, out, err);
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << err.str();

        EXPECT_EQ(runInvocation(std::get<Invocation>(parsed), {in, out, err, false, false, false}, serial), c.status)
            << out.str() << err.str();
        // The fixture's destructor is not at work here, so the check for a port left open is made
        // by hand, once for each case.
        EXPECT_EQ(serial.openPortCount(), 0);
    }
}

// The console has no address field: its success line names the address the controller had.
TEST_F(Trovex, SetAddressNamesTheControllersOldAddress) {
    // The command line gives the serial number and the new address but not the old one, so the 5
    // in the success line can only have been learned from the controller.
    EXPECT_EQ(run({"set-address", "--serial", "4660", "--to", "8", "--port", "COM1"}), 0);

    EXPECT_THAT(outLines(), ElementsAre("Network address was successfully changed from 5 to 8."));
    EXPECT_EQ(err.str(), "");
    // Looks at the simulated controller itself, so a success line without a real change of address
    // would fail.
    EXPECT_EQ(controller.config().netAdr, 8);
}

// The window says the command was sent whether or not it was answered; the console also says
// when nobody did, since a technician at a door that stayed shut must not be told it opened.
TEST_F(Trovex, OpenDoorFailsWhenNobodyAnswersTheCommand) {
    // Address 5 has the controller behind it and address 100 has nobody. sends is how many times
    // the command must go out: once when it is answered, three times when it is not.
    struct Case {
        std::uint8_t address;
        int status;
        bool ok;
        std::string err;
        std::size_t sends;
    };
    const std::string sent = "Identify ...\nSent command - \"open door\".\n";
    const Case cases[] = {
        {5, 0, true, sent, 1},
        {100, 1, false, sent + "trovex: no answer from address 100\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.address));
        // The record of writes covers the whole life of the bus, so each case counts from where
        // the last one ended. The first case adds 1 frame; the second starts at 1 and must end at
        // 4.
        const std::size_t writesBefore = serial.writes().size();
        // The result is parsed as a single JSON document, so what the previous case left in out
        // would make the parse fail.
        out.str("");
        err.str("");

        EXPECT_EQ(run({"open-door", "--address", std::to_string(c.address), "--port", "COM1", "--json"}), c.status);

        const nlohmann::json result = nlohmann::json::parse(out.str());
        EXPECT_EQ(result["ok"], c.ok);
        EXPECT_EQ(result["address"], c.address);
        EXPECT_EQ(err.str(), c.err);
        // The wire is as it always was: the command, sent again while nobody answers.
        const auto writes = serial.writes();
        // Has to stop the test on a mismatch, and comes before the loop that starts writesBefore
        // frames into the list.
        ASSERT_EQ(writes.size() - writesBefore, c.sends);
        // Repeats have to be the same frame byte for byte, with the address of the case in it.
        for (auto frame = writes.begin() + writesBefore; frame != writes.end(); ++frame)
            EXPECT_EQ(frame->bytes, GetPack(LinkMode::Normal, Bytes{0x01, c.address, 0x07, 0x00}));
    }
}

TEST_F(Trovex, JsonPutsOneResultOnStandardOutputAndTheLinesOnStandardError) {
    EXPECT_EQ(run({"query", "--serial", "4660", "--port", "COM1", "--json"}), 0);

    const std::vector<std::string> results = outLines();
    // Guards results[0] below, and is itself the rule under test: with --json, standard output
    // holds exactly one line.
    ASSERT_EQ(results.size(), 1u) << out.str();
    const nlohmann::json result = nlohmann::json::parse(results[0]);
    EXPECT_EQ(result["command"], "query");
    EXPECT_EQ(result["ok"], true);
    const nlohmann::json& found = result["controller"];
    EXPECT_EQ(found["serial"], 4660);
    EXPECT_EQ(found["address"], 5);
    EXPECT_EQ(found["type"], 0x3C);
    EXPECT_EQ(found["firmware"], "2.7");
    EXPECT_EQ(found["loader"], false);
    EXPECT_EQ(found["memory_kb"], 8);
    EXPECT_EQ(found["wiegand"], false);
    EXPECT_EQ(found["info_lines"], nlohmann::json::array({"Door A"}));
    // The log array keeps the displayed lines in order, so index 2 is the third line of the text
    // expected on standard error.
    EXPECT_EQ(result["log"][2], "Network address is 5");
    // A query by serial number words its lines differently from one by address: it gives the
    // network address in place of the serial number, and shows the information line without the
    // ">> " in front.
    EXPECT_EQ(err.str(),
              "Type Ctrl is 0x3C\nVersion firmware is 2.7\nNetwork address is 5\nMemory size is 8 kb\n\nDoor A\n");
}

// A controller's information line that would retitle and clear the terminal is shown, not obeyed;
// the result for scripts keeps it as the controller sent it.
TEST_F(Trovex, DevicesControlBytesAreShownEscapedAndKeptInJson) {
    // ESC ]0; up to the BEL byte sets a terminal's title, and ESC [2J clears its screen. The
    // Cyrillic letters are there to show that bytes above ASCII pass unescaped: only the control
    // bytes turn into \x and two capital hex digits.
    const std::string line = "Дверь\x1b]0;owned\x07\x1b[2J";
    controller.config().infoLines = {line};
    const std::string shown = "Дверь\\x1B]0;owned\\x07\\x1B[2J";

    EXPECT_EQ(run({"query", "--address", "5", "--port", "COM1"}), 0);
    EXPECT_EQ(outLines().back(), ">> " + shown);

    out.str("");
    err.str("");
    EXPECT_EQ(run({"query", "--address", "5", "--port", "COM1", "--json"}), 0);
    const std::vector<std::string> results = outLines();
    ASSERT_EQ(results.size(), 1u) << out.str();
    const nlohmann::json result = nlohmann::json::parse(results[0]);
    EXPECT_EQ(result["controller"]["info_lines"], nlohmann::json::array({line}));
    // One line in two forms: raw in the log array and escaped on standard error. Escaping
    // therefore belongs to the display step; done any earlier, it would change the data that
    // scripts receive.
    EXPECT_EQ(result["log"].back(), ">> " + line);
    EXPECT_EQ(linesOf(err.str()).back(), ">> " + shown);
    // JSON does not allow a raw control byte inside a string, so the ESC travels as an escape
    // sequence and parsing gives it back, as the comparisons above show.
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << "JSON escapes the bytes itself";
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
}

// A line break in a controller's text stays within its line, so that it cannot fake a line of
// the program's own, such as the scan's end.
TEST_F(Trovex, ControllersLineBreakStaysWithinItsLine) {
    // If the CR LF went out raw, the second half would stand on a line of its own and read exactly
    // like the line that ends a scan.
    controller.config().infoLines = {"Main\r\nScan completed."};
    const struct {
        Arguments arguments;
        std::string line;
    } cases[] = {
        {{"query", "--address", "5", "--port", "COM1"}, ">> Main\\x0D\\x0AScan completed."},
        {{"scan", "--port", "COM1"}, "   Main\\x0D\\x0AScan completed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        out.str("");

        EXPECT_EQ(run(c.arguments), 0);
        const std::vector<std::string> lines = outLines();
        EXPECT_THAT(lines, ::testing::Contains(c.line));
        // Contains would not notice an extra line, so the exact count matters: a query must show
        // no "Scan completed." line and a scan just its own. A faked one would make these 1 and 2.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Scan completed."), c.arguments.front() == "scan" ? 1 : 0)
            << out.str();
    }
}

TEST_F(Trovex, LogFileAndTraceRecordTheRunInTheirFiles) {
    test::FreshFolder folder("trovex-cli-test");
    const std::string logFile = (folder.path() / "site.log").string();
    const std::string traceFile = (folder.path() / "trace.txt").string();

    EXPECT_EQ(
        run({"--lang", "ru", "query", "--address", "5", "--port", "COM1", "--log", logFile, "--trace", traceFile}), 0);

    // Opened as binary so that the \r before each \n survives on every platform; the expected
    // lines end in \r and so pin the log's CR LF endings.
    std::ifstream log(logFile, std::ios::binary);
    std::vector<std::string> filed;
    // Keeps what follows the first " | " and leaves the front part of the line unchecked. The 3 is
    // the length of that separator.
    for (std::string line; std::getline(log, line);) filed.push_back(line.substr(line.find(" | ") + 3));
    EXPECT_THAT(filed, ElementsAre("------ Start program ------\r", "Опрос сетевого адреса=5\r",
                                   "Detect: Type=0x3C NetAddr=5 S/N=4660.\r", "------ Stop program  ------\r"));
    std::ifstream trace(traceFile);
    const std::vector<std::string> traced = linesOf({std::istreambuf_iterator<char>(trace), {}});
    // Ties the trace to the bus's own record: one line for each entry, so traffic that is left out
    // or written twice shows up.
    EXPECT_EQ(traced.size(), serial.wire().size());
    ASSERT_FALSE(traced.empty());
    EXPECT_THAT(traced.front(), HasSubstr("PC->bus   19200  FA 20 05 FF 03 FD 00 02 F5  | 20 05 FF FD 00"));
}

TEST_F(Trovex, TraceFileThatCannotBeWrittenIsBadUsageAndNothingIsSent) {
    // The trace file has to be opened before anything is sent. Otherwise the door command would
    // already be on the wire by the time the run found that it could not record it.
    EXPECT_EQ(run({"open-door", "--address", "5", "--port", "COM1", "--trace", "/nonexistent/trace.txt"}), 2);

    EXPECT_EQ(err.str(), "trovex: --trace: cannot write /nonexistent/trace.txt\n");
    EXPECT_TRUE(serial.wire().empty());
}

// An option naming something the run cannot use is bad usage before any port is probed: a
// folder of links that is missing or empty never falls back on the system's own ports (COM1 here).
TEST_F(Trovex, UnusableOptionIsBadUsageAndNoPortIsProbed) {
    test::FreshFolder folder("trovex-cli-test");
    const std::string file = (folder.path() / "notes.txt").string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before any command looks at it.
    std::ofstream(file) << "x";
    const std::string noLinks = folder.path().string();  // a folder, of no links
    serial.setCandidates({});                            // what the system lists with such a folder
    // The cases cover a path that does not exist, one that exists but is of the wrong kind (a
    // folder for --log, a file for --port-folder), and a folder with nothing usable in it. An
    // empty --port must be refused, not taken for a missing option, which would let discovery pick
    // a port to open the door on.
    const struct {
        Arguments arguments;
        std::string err;
    } cases[] = {
        {{"scan", "--log", "/nonexistent/site.log"}, "trovex: --log: cannot write /nonexistent/site.log\n"},
        {{"query", "--address", "5", "--port", "COM1", "--log", noLinks},
         "trovex: --log: cannot write " + noLinks + "\n"},
        {{"open-door", "--address", "5", "--port", ""}, "trovex: --port: an empty name names no port\n"},
        {{"ports", "--port-folder", "/nonexistent/bus"}, "trovex: --port-folder: /nonexistent/bus does not exist\n"},
        {{"scan", "--port-folder", file}, "trovex: --port-folder: " + file + " is not a folder\n"},
        {{"scan", "--port-folder", noLinks},
         "trovex: --port-folder: " + noLinks + " holds no links to pseudo-terminals\n"},
        {{"ports", "--port-folder", noLinks},
         "trovex: --port-folder: " + noLinks + " holds no links to pseudo-terminals\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        err.str("");

        EXPECT_EQ(run(c.arguments), 2);
        EXPECT_EQ(err.str(), c.err);
        // Neither out nor the bus record is emptied between cases, so these two checks hold for
        // all the runs so far.
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(serial.wire().empty()) << serial.dumpWire();
    }
}

// `ports --port NAME` probes the named port too, local or network, once even when the system
// lists it.
TEST_F(Trovex, PortsProbesTheNamedPortBesideTheSystemsOnce) {
    // COM2 has a converter but is not among the candidates set below, so naming it is the one way
    // it can be probed.
    serial.addPort("COM2").attach<sim::Converter>();
    serial.setCandidates({{"COM1", "COM1"}});
    const std::string normal = " (Ok) - K640-Torvo switched mode \"Normal\".";

    EXPECT_EQ(run({"ports", "--port", "COM2"}), 0);
    EXPECT_THAT(outLines(), ElementsAre("COM1" + normal, "COM2" + normal, "", "Available 2 converter(s)."));

    // COM1 is now both listed and named, and must give one line and a count of 1. COM2 is neither
    // this time, so it drops out although its converter is still there.
    out.str("");
    EXPECT_EQ(run({"ports", "--port", "COM1"}), 0);
    EXPECT_THAT(outLines(), ElementsAre("COM1" + normal, "", "Available 1 converter(s)."));
}

// A port named by another of its names (a link to it) is the port the system lists, as the
// site commands tell two names of one port: it is probed and counted once.
TEST_F(Trovex, PortsNamedByALinkToAListedPortProbesItOnce) {
    test::FreshFolder folder("trovex-cli-test");
    const std::string listed = (folder.path() / "ttyBUS").string();
    const std::string alias = (folder.path() / "alias").string();
    // A real, empty file for the link to lead to, since two names can be recognised as one port
    // only by following the link on disk. The converter itself sits on the virtual port that is
    // registered under the same path.
    std::ofstream(listed) << "";
    std::error_code linked;
    // The error_code form reports a refusal instead of throwing, so a system that does not let
    // this user create links skips the test and does not fail it.
    std::filesystem::create_symlink(listed, alias, linked);
    if (linked) GTEST_SKIP() << "no symbolic link here: " << linked.message();
    serial.addPort(listed).attach<sim::Converter>();
    serial.setCandidates({{"ttyBUS", listed}});

    EXPECT_EQ(run({"ports", "--port", alias}), 0);
    // The port appears under the name the system lists, not under the alias given on the command
    // line.
    EXPECT_THAT(outLines(),
                ElementsAre(listed + " (Ok) - K640-Torvo switched mode \"Normal\".", "", "Available 1 converter(s)."));
}

// An image file on disk for the commands to load: firmware 2.16 for every serial number.
class TrovexWithAnImage : public Trovex {
protected:
    // The body runs after the members below are initialised, so the folder and both paths are
    // ready. 0x3C is the devType of controller4660; keep the two equal, as the update tests load
    // this image into controllers of that type.
    TrovexWithAnImage() {
        test::writeUpdateImage(image, 0x3C, Bytes(600, 0xA5));
        std::ofstream(notAnImage) << "no image";
    }

    // Must stay ahead of the two paths, whose initialisers call folder.path().
    test::FreshFolder folder{"trovex-cli-test"};
    const std::string image = (folder.path() / "door.rom").string();
    const std::string notAnImage = (folder.path() / "notes.txt").string();
};

// The image is loaded before the port is chosen: a file refused, or not confirmed, sends nothing.
TEST_F(TrovexWithAnImage, UpdateWithARefusedOrUnconfirmedImageSendsNothing) {
    // No port is named here, and the exact text expected on standard error has no line about a
    // port chosen by discovery: the refusal comes before that choice.
    EXPECT_EQ(run({"update", "--image", notAnImage, "--serial", "4660"}), 1);
    EXPECT_EQ(err.str(), "File \"" + notAnImage + "\" does not contain firmware!\n");

    err.str("");
    // Without --yes the program has to ask, and with no terminal to ask on it must take the answer
    // as No and exit with 1.
    EXPECT_EQ(run({"update", "--image", image, "--serial", "4660"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("Are you sure you want to boot this firmware?\n"
                                     "trovex: no terminal to answer on; --yes answers Yes\n"));
    EXPECT_TRUE(serial.wire().empty());
}

TEST_F(TrovexWithAnImage, UpdateGoesThroughEveryControllerAndSumsThemUp) {
    // Serial number 999 is not on the bus. The batch still reports on both controllers, and one
    // failure among them is enough to make the exit status 1.
    EXPECT_EQ(run({"update", "--image", image, "--serial", "4660", "--serial", "999", "--yes", "--port", "COM1"}), 1);

    const std::vector<std::string> lines = outLines();
    ASSERT_GE(lines.size(), 3u);
    // The last three lines are the table: its heading, then a row for each controller in the order
    // given. The time is matched loosely, and a controller that was not found has a dash in each
    // column it could not fill.
    EXPECT_THAT(
        std::vector<std::string>(lines.end() - 3, lines.end()),
        ElementsAre("S/N   Old  New   Was at  Now at  Result                                   Time",
                    MatchesPattern("4660 +2\\.7 +2\\.16 +5 +5 +Firmware program successfully completed +[0-9.]+ s"),
                    MatchesPattern("999 +- +- +- +- +Wrong answer +[0-9.]+ s")));
    EXPECT_THAT(lines, ::testing::Contains("--- S/N 999 (2 of 2) ---"));
    EXPECT_EQ(err.str(), "");
}

// A mistyped serial number or a controller in its bootloader leaves the next controllers
// starting in the normal link, as the batch did.
TEST_F(TrovexWithAnImage, EveryControllerOfABatchStartsInTheLinkTheBatchStartedIn) {
    // A third kind of start beside the normal and the missing controller: 777 is already in its
    // loader. Its row below therefore has a dash under "Was at", and its address 9 appears only
    // once the new firmware runs.
    sim::ControllerConfig inItsLoader = controller4660();
    inItsLoader.serialNo = 777;
    inItsLoader.netAdr = 9;
    inItsLoader.loaderRunning = true;
    com1.attach<sim::Controller>(inItsLoader);
    sim::ControllerConfig another = controller4660();
    another.serialNo = 4661;
    another.netAdr = 6;
    com1.attach<sim::Controller>(another);

    // The order matters: 999 and 777 are the ones that could leave the link changed, so they come
    // before the two ordinary controllers, which must then succeed. The status is 1 because of 999
    // alone.
    EXPECT_EQ(run({"update", "--image", image, "--serial", "999", "--serial", "777", "--serial", "4660", "--serial",
                   "4661", "--yes", "--port", "COM1"}),
              1);

    const std::vector<std::string> lines = outLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                ElementsAre(MatchesPattern("999 +- +- +- +- +Wrong answer .*"),
                            MatchesPattern("777 +2\\.7 +2\\.16 +- +9 +Firmware program successfully completed .*"),
                            MatchesPattern("4660 +2\\.7 +2\\.16 +5 +5 +Firmware program successfully completed .*"),
                            MatchesPattern("4661 +2\\.7 +2\\.16 +6 +6 +Firmware program successfully completed .*")));
}

// Ctrl+C as 4660's update starts: its transfer runs to its end, through a block the loader has to
// be asked for again, and the two controllers after it are not sent a thing, with one note for both.
TEST_F(TrovexWithAnImage, CtrlCStopsABatchAfterTheControllerBeingUpdated) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands Ctrl+C to a thread of its own; raising SIGINT here would end the test";
#endif
    sim::BootloaderConfig& loader = controller.config().loader;
    loader.payload = sim::readImagePayload(image);
    loader.newFirmware = sim::FirmwareVersion{2, 16};
    // The fault forces a repeat while the stop is already pending. If Ctrl+C cut the transfer
    // short at that point, the row for 4660 would no longer report success.
    loader.blockFaults = {{sim::BlockFault::Kind::truncated, 1, 1}};
    for (const std::uint16_t serialNo : {4661, 4662}) {
        sim::ControllerConfig another = controller4660();
        another.serialNo = serialNo;
        // Gives 4661 address 6 and 4662 address 7, next to the 5 of controller 4660.
        another.netAdr = static_cast<std::uint8_t>(serialNo - 4655);
        com1.attach<sim::Controller>(another);
    }
    // Builds the frame that asks the controller with this serial number to enter programming. It
    // serves twice: to time the Ctrl+C, and at the end to show that the other two were not asked.
    const auto prog = [](std::uint16_t serialNo) {
        return GetPack(LinkMode::Normal, rqLoaderKeyword(serialNo, "PROG"));
    };
    // Raises the signal from within the simulated bus, so it lands at the same point of the update
    // in each run. std::raise returns after the handler has run, and the program must have its
    // handler in place by then, or the default action would end the test process. Counting to 1
    // keeps a repeated request from acting as a second Ctrl+C.
    com1.attach<test::FrameListener>(sim::kFirmwareBaud, prog(4660), [](int timesHeard) {
        if (timesHeard == 1) std::raise(SIGINT);
    });

    EXPECT_EQ(run({"update", "--image", image, "--serial", "4660", "--serial", "4661", "--serial", "4662", "--yes",
                   "--port", "COM1"}),
              1);

    const std::vector<std::string> lines = outLines();
    EXPECT_THAT(lines, ::testing::Contains("Synchronization"));
    ASSERT_GE(lines.size(), 4u);
    // Controllers that were not reached still get their rows, so the table accounts for every
    // serial number on the command line.
    EXPECT_THAT(
        std::vector<std::string>(lines.end() - 4, lines.end()),
        ElementsAre(MatchesPattern("S/N +Old +New +Was at +Now at +Result +Time"),
                    MatchesPattern("4660 +2\\.7 +2\\.16 +5 +5 +Firmware program successfully completed +[0-9.]+ s"),
                    MatchesPattern("4661 +- +- +- +- +not updated: stopped +-"),
                    MatchesPattern("4662 +- +- +- +- +not updated: stopped +-")));
    EXPECT_EQ(err.str(), "trovex: stopped by Ctrl+C: the controllers left are not updated\n");
    EXPECT_EQ(controller.config().fwMinor, 16);
    const auto writes = serial.writes();
    // The table is just the program's own report; this looks at the frames that went out and finds
    // no such request for 4661 or 4662.
    EXPECT_FALSE(std::any_of(writes.begin(), writes.end(), [&prog](const auto& frame) {
        return frame.bytes == prog(4661) || frame.bytes == prog(4662);
    }));
}

// The loader's report of success is not enough: the new firmware must answer too.
TEST_F(TrovexWithAnImage, UpdateWhoseNewFirmwareNeverAnswersFails) {
    // A minute of virtual time, longer than the update waits for the new firmware. The transfer
    // itself still succeeds, so the failure can come only from that wait.
    controller.config().loader.restartMs = 60000;

    EXPECT_EQ(run({"update", "--image", image, "--serial", "4660", "--yes", "--port", "COM1", "--json"}), 1);

    const nlohmann::json result = nlohmann::json::parse(outLines().at(0));
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["new_firmware"], "-");
    EXPECT_EQ(result["result"], "Not found running firmware. Try restarting the device.");
}

// The image command opens no port: it describes the file, or shows why it is refused.
// File names on Linux are bytes; one that is not UTF-8 still gives a result that parses.
TEST_F(TrovexWithAnImage, JsonResultTakesAFileNameThatIsNotUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps file names in UTF-16, so each one reads as UTF-8";
#endif
    // The byte 0xFF cannot occur in UTF-8. The escape ends at the dot, which is not a hex digit.
    const std::string oddName = (folder.path() / "door\xFF.rom").string();
    std::filesystem::copy_file(image, oddName);

    EXPECT_EQ(run({"image", oddName, "--json"}), 0);

    // nlohmann::json by default throws when it writes out a string that is not valid UTF-8, so the
    // name has to be made valid on its way into the result.
    const nlohmann::json result = nlohmann::json::parse(out.str());
    EXPECT_EQ(result["ok"], true);
    // The bad byte becomes one U+FFFD and the rest of the path stays as it was. The name in the
    // result is thus for reading and would not open the file.
    EXPECT_EQ(result["file"], (folder.path() / "door\uFFFD.rom").string());
}

TEST_F(TrovexWithAnImage, ImageShowsTheDescriptionOrTheRefusal) {
    // The description goes to standard output with the bare file name, while the refusal below
    // goes to standard error with the path as it was given.
    EXPECT_EQ(run({"image", image}), 0);
    EXPECT_THAT(outLines(), ElementsAre("File \"door.rom\"", "Controller type is 0x3C. Version firmware 2.16",
                                        "Serial numbers of controllers: All", "", "build 216", ""));
    EXPECT_EQ(err.str(), "");

    out.str("");
    EXPECT_EQ(run({"image", notAnImage}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "File \"" + notAnImage + "\" does not contain firmware!\n");
    EXPECT_TRUE(serial.wire().empty());
}

}  // namespace
}  // namespace trovex::cli
