#include "cli/command_line.h"

#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

using Arguments = std::vector<std::string>;

struct Parsed {
    std::variant<Invocation, int> result;
    std::string out;
    std::string err;
};

Parsed parse(const Arguments& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    auto result = parseCommandLine(arguments, out, err);
    return {std::move(result), out.str(), err.str()};
}

// Bad usage ends the program before anything is opened: status 2 and one line naming the
// argument at fault.
TEST(CommandLine, BadUsageGivesOneLineNamingTheArgument) {
    // A file that exists on every system, for the cases that fail after the image's check.
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string existing = (folder.path() / "door.rom").string();
    std::ofstream(existing) << "x";
    const std::string ports = (folder.path() / "site.ports").string();
    std::ofstream(ports) << "COM1\tEast\nCOM2\n";
    const std::string badPorts = (folder.path() / "bad.ports").string();
    std::ofstream(badPorts) << "COM1\n# the far building\nrfc2217://127.0.0.1:99999\tFar\n";
    const std::string portsTwice = (folder.path() / "twice.ports").string();
    std::ofstream(portsTwice) << "COM1\n\nCOM1\tAgain\n";
    const std::string noPorts = (folder.path() / "none.ports").string();
    std::ofstream(noPorts) << "# nothing yet\n\n";
    const std::string labelAlone = (folder.path() / "label.ports").string();
    std::ofstream(labelAlone) << "COM1\n\tEast\n";
    const std::string twoTabs = (folder.path() / "tabs.ports").string();
    std::ofstream(twoTabs) << "COM1\tEast\tWing\n";
    struct Case {
        Arguments arguments;
        std::string named;
    };
    const Case cases[] = {
        {{}, "a command is required"},
        {{"frobnicate"}, "frobnicate"},
        {{"ports", "--bogus"}, "--bogus"},
        {{"ports", "--lang", "de"}, "--lang"},
        {{"query"}, "--address or --serial"},
        {{"query", "--address"}, "--address"},
        {{"query", "--address", "0"}, "--address"},
        {{"query", "--address", "256"}, "--address"},
        {{"query", "--serial", "0"}, "--serial"},
        {{"query", "--serial", "65536"}, "--serial"},
        {{"query", "--serial", "99999999999999999999"}, "--serial"},
        {{"query", "--serial", "12a"}, "--serial"},
        {{"query", "--serial", "-5"}, "--serial"},
        {{"query", "--serial", "0x10"}, "--serial"},
        {{"query", "--address", "5", "--serial", "5"}, "--serial"},
        {{"set-address", "--to", "7"}, "--serial"},
        {{"set-address", "--serial", "1234"}, "--to"},
        {{"set-address", "--serial", "1234", "--to", "0"}, "--to"},
        {{"set-address", "--serial", "1234", "--to", "255"}, "--to"},
        {{"open-door"}, "--address"},
        {{"open-door", "--address", "256"}, "--address"},
        {{"image"}, "FILE"},
        {{"image", "/nonexistent/door.rom"}, "/nonexistent/door.rom"},
        {{"update", "--serial", "1234"}, "--image"},
        {{"update", "--image", "/nonexistent/door.rom", "--serial", "1234"}, "/nonexistent/door.rom"},
        {{"update", "--image", existing}, "--serial"},
        {{"update", "--image", existing, "--serial", "1234", "--serial", "0"}, "--serial"},
        {{"update", "--image", existing, "--serial", "1234", "--address", "255"}, "--address"},
        {{"update", "--image", existing, "--serial", "1", "--serial", "2", "--address", "5"}, "--address"},
        {{"update", "--image", existing, "--all", "--serial", "1234"}, "--serial"},
        {{"update", "--image", existing, "--all", "--address", "5"}, "--address"},
        {{"update", "--image", existing, "--serial", "1234", "--dry-run"}, "--dry-run"},
        {{"update", "--all"}, "--image"},
        {{"update", "--image", existing, "--serial", "1234", "--serial", "1234"}, "--serial 1234"},
        {{"update", "--image", existing, "--serial", "1234", "--allow-downgrade"}, "--allow-downgrade"},
        {{"update", "--image", existing, "--serial", "1234", "--bootloaders"}, "--bootloaders"},
        {{"scan", "--addresses", "1-20"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "0-20"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "1-256"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "20-10"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "9"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "1-"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "+1-20"}, "--addresses"},
        {{"scan", "--bootloaders", "--addresses", "1-2-3"}, "--addresses"},
        {{"scan", "--save"}, "--save"},
        {{"scan", "--compare", "/nonexistent/site.json"}, "/nonexistent/site.json"},
        {{"query", "--address", "5", "--port", "rfc2217://host:70000"}, "rfc2217://host:70000"},
        {{"ports", "--port", "telnet://host:23"}, "telnet://host:23"},
        {{"scan", "--port", "tcp://host:4001?baud=fast"}, "tcp://host:4001?baud=fast"},
        // Several buses go with scan, update --all and ports only.
        {{"query", "--address", "5", "--port", "COM1", "--port", "COM2"}, "query: --port given more than once"},
        {{"set-address", "--serial", "1234", "--to", "7", "--all-ports"}, "set-address: --all-ports"},
        {{"open-door", "--address", "5", "--ports", ports}, "open-door: --ports"},
        {{"update", "--image", existing, "--serial", "1234", "--port", "COM1", "--port", "COM2"}, "update: --port"},
        {{"update", "--image", existing, "--serial", "1234", "--jobs", "2"}, "update: --jobs"},
        {{"query", "--address", "5", "--trace-dir", "traces"}, "query: --trace-dir"},
        {{"scan", "--jobs", "0"}, "--jobs"},
        {{"scan", "--jobs", "many"}, "--jobs"},
        {{"scan", "--port", "COM1", "--port", "COM1"}, "COM1 is named twice"},
        {{"scan", "--port", "COM2", "--ports", ports}, "COM2 is named twice"},
        {{"scan", "--all-ports", "--port", "COM1"}, "--all-ports"},
        {{"scan", "--ports", "/nonexistent/site.ports"}, "/nonexistent/site.ports"},
        {{"scan", "--ports", badPorts}, badPorts + " line 3: rfc2217://127.0.0.1:99999 is not a network port"},
        {{"scan", "--ports", portsTwice}, portsTwice + " line 3: COM1 is named on line 1 already"},
        {{"ports", "--ports", noPorts}, noPorts + " names no port"},
        {{"ports", "--ports", labelAlone}, labelAlone + " line 2: an empty name names no port"},
        {{"ports", "--ports", twoTabs}, twoTabs + " line 1: more than one tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Parsed parsed = parse(c.arguments);

        ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
        EXPECT_EQ(std::get<int>(parsed.result), 2);
        EXPECT_EQ(parsed.out, "");
        EXPECT_THAT(parsed.err, ::testing::StartsWith("trovex: "));
        EXPECT_THAT(parsed.err, ::testing::HasSubstr(c.named));
        EXPECT_EQ(std::count(parsed.err.begin(), parsed.err.end(), '\n'), 1) << parsed.err;
    }
}

// A word where the command belongs is answered with the command it most likely meant; a word
// anywhere else keeps CLI11's message.
TEST(CommandLine, MistypedCommandIsAnsweredWithTheNearestOne) {
    const std::string none =
        " is not a command: ports, query, set-address, open-door, scan, image or update (see --help)\n";
    const struct {
        Arguments arguments;
        std::string err;
    } cases[] = {
        {{"updat"}, "trovex: updat is not a command; did you mean update?\n"},
        {{"--json", "qeury", "--address", "5"}, "trovex: qeury is not a command; did you mean query?\n"},
        {{"opendoor", "--address", "5"}, "trovex: opendoor is not a command; did you mean open-door?\n"},
        {{"set", "--serial", "1234", "--to", "7"}, "trovex: set is not a command; did you mean set-address?\n"},
        {{"sacnn"}, "trovex: sacnn is not a command; did you mean scan?\n"},
        {{"frobnicate"}, "trovex: frobnicate" + none},
        {{"s"}, "trovex: s" + none},
        {{"query", "--address", "5", "updat"}, "trovex: The following argument was not expected: updat\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Parsed parsed = parse(c.arguments);

        ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
        EXPECT_EQ(std::get<int>(parsed.result), 2);
        EXPECT_EQ(parsed.err, c.err);
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(CommandLine, NumbersAreDecimalAndCommonOptionsGoAnywhere) {
    const Parsed parsed =
        parse({"--port", "ttyUSB1", "query", "--serial", "0100", "--lang", "ru", "--json", "--log", "site.log"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    const Invocation& invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.command, Command::Query);
    EXPECT_EQ(invocation.serialNo, 100);
    EXPECT_EQ(invocation.netAdr, std::nullopt);
    EXPECT_EQ(invocation.common.port, "ttyUSB1");
    EXPECT_EQ(invocation.common.language, Language::Russian);
    EXPECT_TRUE(invocation.common.json);
    EXPECT_EQ(invocation.common.logFile, "site.log");
    EXPECT_EQ(parsed.err, "");
}

TEST(CommandLine, WholeBusUpdateAndSavedScansAreAskedForByTheirOptions) {
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string existing = (folder.path() / "site.rom").string();
    std::ofstream(existing) << "x";
    Parsed parsed = parse({"update", "--all", "--image", existing, "--dry-run", "--yes"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    Invocation invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.command, Command::Update);
    EXPECT_TRUE(invocation.wholeBus);
    EXPECT_TRUE(invocation.dryRun);
    EXPECT_TRUE(invocation.serialNos.empty());

    parsed = parse({"scan", "--compare", existing, "--save", "site.json"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.compareFile, existing);
    EXPECT_EQ(invocation.saveFile, "site.json");
    EXPECT_EQ(invocation.bootloaderSeek, std::nullopt);

    parsed = parse({"update", "--all", "--image", existing, "--allow-downgrade", "--bootloaders"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_TRUE(invocation.allowDowngrade);
    EXPECT_EQ(invocation.bootloaderSeek, (NetAdrRange{1, 255}));

    parsed = parse({"scan", "--bootloaders", "--addresses", "009-200"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    EXPECT_EQ(std::get<Invocation>(parsed.result).bootloaderSeek, (NetAdrRange{9, 200}));
}

// Several ports, in the order named: each --port, then the --ports file's with their labels. One
// --port alone is the one bus of today's commands.
TEST(CommandLine, SeveralPortsNameTheBusesOfASite) {
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string ports = (folder.path() / "site.ports").string();
    std::ofstream(ports) << "# the site\nrfc2217://127.0.0.1:4001\tWest wing  # by the lifts\n\n  COM3\n";

    Parsed parsed = parse({"scan", "--port", "COM1", "--ports", ports, "--jobs", "2", "--port", "COM2"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    const CommonOptions& site = std::get<Invocation>(parsed.result).common;
    EXPECT_TRUE(site.manyBuses());
    EXPECT_EQ(site.port, std::nullopt);
    EXPECT_EQ(site.jobs, 2);
    EXPECT_EQ(site.buses, (std::vector<BusName>{{"COM1", std::nullopt},
                                                {"COM2", std::nullopt},
                                                {"rfc2217://127.0.0.1:4001", "West wing"},
                                                {"COM3", std::nullopt}}));

    parsed = parse({"update", "--all", "--image", ports, "--port", "COM1"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    EXPECT_FALSE(std::get<Invocation>(parsed.result).common.manyBuses());
    EXPECT_EQ(std::get<Invocation>(parsed.result).common.port, "COM1");
}

TEST(CommandLine, APortIsALocalNameOrANetworkPortAsTyped) {
    for (const char* port :
         {"/dev/ttyUSB0", "COM3", "rfc2217://[::1]:4001", "tcp://server.site:4001?baud=19200&rtt=30"}) {
        SCOPED_TRACE(port);
        const Parsed parsed = parse({"ports", "--port", port});
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
        EXPECT_EQ(std::get<Invocation>(parsed.result).common.port, port);
    }
}

// TROVEX_PORT and TROVEX_LANG stand in for the options; the options win, and a variable that
// holds no port or language is bad usage naming it.
TEST(CommandLine, PortAndLanguageComeFromTheEnvironmentWhenNotGiven) {
    struct Case {
        Arguments arguments;
        std::map<std::string, std::string> environment;
        std::optional<std::string> port;
        bool portFromEnvironment;
        Language language;
        const char* refusal;  // what the one line names, when it is refused
    };
    const Case cases[] = {
        {{"ports"}, {}, std::nullopt, false, Language::English, nullptr},
        {{"ports"},
         {{"TROVEX_PORT", "rfc2217://127.0.0.1:4001"}, {"TROVEX_LANG", "ru"}},
         "rfc2217://127.0.0.1:4001",
         true,
         Language::Russian,
         nullptr},
        {{"ports", "--port", "ttyUSB1", "--lang", "en"},
         {{"TROVEX_PORT", "ttyUSB0"}, {"TROVEX_LANG", "ru"}},
         "ttyUSB1",
         false,
         Language::English,
         nullptr},
        {{"ports", "--port", "ttyUSB1"},
         {{"TROVEX_PORT", "tcp://nowhere"}},
         "ttyUSB1",
         false,
         Language::English,
         nullptr},
        {{"ports"}, {{"TROVEX_PORT", "tcp://127.0.0.1:99999"}}, std::nullopt, false, Language::English, "TROVEX_PORT"},
        {{"ports"}, {{"TROVEX_LANG", "de"}}, std::nullopt, false, Language::English, "TROVEX_LANG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.environment));
        std::ostringstream out;
        std::ostringstream err;
        const auto result = parseCommandLine(c.arguments, out, err, [&c](const std::string& name) {
            const auto value = c.environment.find(name);
            return value == c.environment.end() ? std::nullopt : std::optional<std::string>(value->second);
        });
        if (c.refusal != nullptr) {
            ASSERT_TRUE(std::holds_alternative<int>(result));
            EXPECT_EQ(std::get<int>(result), 2);
            EXPECT_THAT(err.str(), testing::StartsWith(std::string("trovex: ") + c.refusal + ": "));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Invocation>(result)) << err.str();
        const CommonOptions& common = std::get<Invocation>(result).common;
        EXPECT_EQ(common.port, c.port);
        EXPECT_EQ(common.portFromEnvironment, c.portFromEnvironment);
        EXPECT_EQ(common.language, c.language);
    }
}

TEST(CommandLine, HelpOnEachCommandNamesItsOptionsAndTheExitStatus) {
    const struct {
        Arguments arguments;
        const char* option;
    } cases[] = {
        {{"--help"}, "set-address"},
        {{"ports", "--help"}, "trovex ports"},
        {{"query", "--help"}, "--serial N"},
        {{"set-address", "--help"}, "--to A"},
        {{"open-door", "--help"}, "--address N"},
        {{"image", "--help"}, "FILE"},
        {{"update", "--help"}, "--yes"},
        {{"update", "--help"}, "--dry-run"},
        {{"scan", "--help"}, "--compare FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Parsed parsed = parse(c.arguments);

        ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
        EXPECT_EQ(std::get<int>(parsed.result), 0);
        EXPECT_THAT(parsed.out, ::testing::HasSubstr(c.option));
        EXPECT_THAT(parsed.out,
                    ::testing::HasSubstr("Exit status: 0 success, 1 a device or port failure, 2 bad usage"));
        EXPECT_EQ(parsed.err, "");
    }
    EXPECT_THAT(parse({"--help"}).out, ::testing::HasSubstr("--completion bash|fish"));
}

TEST(CommandLine, VersionIsTheProjectVersionWithTheLicence) {
    const Parsed parsed = parse({"--version"});

    ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
    EXPECT_EQ(std::get<int>(parsed.result), 0);
    EXPECT_EQ(parsed.out, "trovex " TROVEX_VERSION
                          "\nCopyright (c) 2026 The Trovex update authors\n\nReleased under the MIT License.\n");
    EXPECT_EQ(parsed.err, "");
}

}  // namespace
}  // namespace trovex::cli
