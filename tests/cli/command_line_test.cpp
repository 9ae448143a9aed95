/*
 * Feeds argument lists to parseCommandLine and checks which alternative of the returned variant
 * comes back: an Invocation describing what to run, or an int, the exit status of a parse that
 * ended there. The parser writes help and version text to one string stream and refusals to the
 * other, so each test can compare both. Tests go through parse(), or call parseCommandLine
 * directly with a lookup function when environment variables matter. Files that the options name
 * are written to a fresh folder first, because the parser checks or reads them during the call. No
 * command is run here.
 */
#include "cli/command_line.h"

#include "tests/support/fresh_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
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

// Everything one parse produced. The int is 0 after help or version and 2 after bad usage. Tests
// assert which alternative is held before they call std::get, which throws on the other one.
struct Parsed {
    std::variant<Invocation, int> result;
    std::string out;
    std::string err;
};

// The streams live only for this call, so their text is copied into the Parsed and the result
// moved there. No environment lookup is passed; a test that depends on a variable has to call
// parseCommandLine with its own.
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
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the parser looks for it. The same holds for the files below.
    std::ofstream(existing) << "x";
    const std::string ports = (folder.path() / "site.ports").string();
    // COM2 stands here without a label, so that a row below can name it a second time with --port.
    std::ofstream(ports) << "COM1\tEast\nCOM2\n";
    const std::string badPorts = (folder.path() / "bad.ports").string();
    std::ofstream(badPorts) << "COM1\n# the far building\nrfc2217://127.0.0.1:99999\tFar\n";
    const std::string portsTwice = (folder.path() / "twice.ports").string();
    std::ofstream(portsTwice) << "COM1\n\nCOM1\tAgain\n";
    const std::string noPorts = (folder.path() / "none.ports").string();
    // A comment and a blank line leave no entry at all, and an empty list of ports is refused
    // rather than taken as nothing to do.
    std::ofstream(noPorts) << "# nothing yet\n\n";
    const std::string labelAlone = (folder.path() / "label.ports").string();
    // The second line starts with its tab, so the port name in front of the tab is empty while the
    // label is not.
    std::ofstream(labelAlone) << "COM1\n\tEast\n";
    const std::string twoTabs = (folder.path() / "tabs.ports").string();
    std::ofstream(twoTabs) << "COM1\tEast\tWing\n";
    const std::string labelTwice = (folder.path() / "labels.ports").string();
    std::ofstream(labelTwice) << "COM1\tEast\n# the annexe\nCOM2\tEast\n";
    const std::string labelIsAPort = (folder.path() / "label-port.ports").string();
    // COM1 has no label and goes by its port name, so a label spelled COM1 on another bus collides
    // with it.
    std::ofstream(labelIsAPort) << "COM1\nCOM2\tCOM1\n";
    // One refused command line and a piece of text its message must contain. The piece may be a
    // bare option name or a longer phrase, since it is searched for and not compared whole.
    struct Case {
        Arguments arguments;
        std::string named;
    };
    // Numbers are tried just outside their range: 0 and 256 for an address, 0 and 65536 for a
    // serial number, which has 16 bits. The twenty nines do not fit in 64 bits either, so an
    // overflow must be refused and not wrap to some valid number. A new address, given with --to
    // or with update --address, may not be 255 either. Rows that use `existing` get past the check
    // of the image file, so that the refusal comes from the option they are about.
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
        {{"scan", "--thorough"}, "--thorough"},
        {{"update", "--image", existing, "--all", "--thorough"}, "--thorough"},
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
        // Two buses whose lines would be headed alike.
        {{"scan", "--ports", labelTwice}, labelTwice + " line 3: East names the bus on line 1 already"},
        {{"scan", "--ports", labelIsAPort}, labelIsAPort + " line 2: COM1 names the bus on line 1 already"},
        // The page is served on the loopback only.
        {{"serve", "--listen", "0.0.0.0:8080"}, "0.0.0.0:8080 is not a loopback address"},
        {{"serve", "--listen", "192.168.1.5:8080"}, "192.168.1.5:8080 is not a loopback address"},
        {{"serve", "--listen", "localhost:8080"}, "localhost:8080"},
        {{"serve", "--listen", "127.0.0.1"}, "127.0.0.1"},
        {{"query", "--address", "5", "--no-browser"}, "--no-browser"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as all rows share the same assertions.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Parsed parsed = parse(c.arguments);

        // A row that parses after all ends the whole test here, because std::get<int> below would
        // throw on an Invocation.
        ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
        EXPECT_EQ(std::get<int>(parsed.result), 2);
        EXPECT_EQ(parsed.out, "");
        EXPECT_THAT(parsed.err, ::testing::StartsWith("trovex: "));
        EXPECT_THAT(parsed.err, ::testing::HasSubstr(c.named));
        // StartsWith and HasSubstr would also accept a message followed by usage text; counting
        // the newlines rules that out.
        EXPECT_EQ(std::count(parsed.err.begin(), parsed.err.end(), '\n'), 1) << parsed.err;
    }
}

// A word where the command belongs is answered with the command it most likely meant; a word
// anywhere else keeps CLI11's message.
TEST(CommandLine, MistypedCommandIsAnsweredWithTheNearestOne) {
    // The end of the message for a word that is near no command. The rows put the word itself in
    // front.
    const std::string none =
        " is not a command: ports, query, set-address, open-door, scan, image, update or serve (see --help)\n";
    // The near misses are a dropped letter (updat), swapped letters (qeury, sacnn), a missing
    // hyphen (opendoor) and the first part of a name (set). A lone s begins set-address, scan and
    // serve, and gets the list instead of a guess. The --json in front of qeury shows that a
    // leading option does not hide which word is the command. In the last row query has already
    // been taken as the command, so updat is merely an extra argument.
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
        // Compared whole, unlike the table of bad usage, because the suggested command is the
        // point of the message.
        EXPECT_EQ(parsed.err, c.err);
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(CommandLine, NumbersAreDecimalAndCommonOptionsGoAnywhere) {
    // The common options stand on both sides of the command: --port before it, --lang, --json and
    // --log after it and its own option.
    const Parsed parsed =
        parse({"--port", "ttyUSB1", "query", "--serial", "0100", "--lang", "ru", "--json", "--log", "site.log"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    const Invocation& invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.command, Command::Query);
    // 0100 is one hundred; read as octal it would be 64.
    EXPECT_EQ(invocation.serialNo, 100);
    // An address that was not given stays empty instead of becoming 0, so the command can tell
    // which of the two selectors was used.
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
    // The one file serves as the image and as the scan to compare with. Its single x is neither
    // firmware nor JSON, so parsing may not depend on the content; that is left to the command.
    std::ofstream(existing) << "x";
    Parsed parsed = parse({"update", "--all", "--image", existing, "--dry-run", "--yes"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    // A copy, because `parsed` is assigned again for each of the command lines that follow.
    Invocation invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.command, Command::Update);
    EXPECT_TRUE(invocation.wholeBus);
    EXPECT_TRUE(invocation.dryRun);
    // With --all the target is carried by wholeBus alone, and the list of serial numbers stays
    // empty.
    EXPECT_TRUE(invocation.serialNos.empty());

    parsed = parse({"scan", "--compare", existing, "--save", "site.json"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.compareFile, existing);
    // The file to save to does not have to exist, whereas the table of bad usage shows a missing
    // --compare file being refused.
    EXPECT_EQ(invocation.saveFile, "site.json");
    // Empty means that no search for bootloaders was asked for; a range, even the full one, means
    // that it was.
    EXPECT_EQ(invocation.bootloaderSeek, std::nullopt);

    parsed = parse({"update", "--all", "--image", existing, "--allow-downgrade", "--bootloaders"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_TRUE(invocation.allowDowngrade);
    // Without --addresses the search covers 1 to 255. The extra parentheses are needed: the
    // preprocessor does not group by braces and would split the macro's arguments at the comma.
    EXPECT_EQ(invocation.bootloaderSeek, (NetAdrRange{1, 255}));
    EXPECT_EQ(invocation.bootloaderSeekWaits, DirectScanWaits::ShortFirst);

    // The leading zeros test the range's decimal reading: 009 is 9, though it would be no valid
    // octal number. Here --thorough turns the waits from ShortFirst to Full.
    parsed = parse({"scan", "--bootloaders", "--addresses", "009-200", "--thorough"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.bootloaderSeek, (NetAdrRange{9, 200}));
    EXPECT_EQ(invocation.bootloaderSeekWaits, DirectScanWaits::Full);
}

// Several ports, in the order named: each --port, then the --ports file's with their labels. One
// --port alone is the one bus of today's commands.
TEST(CommandLine, SeveralPortsNameTheBusesOfASite) {
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string ports = (folder.path() / "site.ports").string();
    // Packs the file's rules into four lines: a whole comment line, a comment after a label with
    // the blanks before it dropped, an empty line, and a name with blanks in front.
    std::ofstream(ports) << "# the site\nrfc2217://127.0.0.1:4001\tWest wing  # by the lifts\n\n  COM3\n";

    // COM2 comes after --ports on the command line and still precedes the file's ports in the
    // result: COM1, COM2, then the two from the file.
    Parsed parsed = parse({"scan", "--port", "COM1", "--ports", ports, "--jobs", "2", "--port", "COM2"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    // A reference into `parsed`, so it has to be read before `parsed` is assigned again below.
    const CommonOptions& site = std::get<Invocation>(parsed.result).common;
    EXPECT_TRUE(site.manyBuses());
    // With several buses the single port stays empty; code that reads only `port` would see none
    // of them.
    EXPECT_EQ(site.port, std::nullopt);
    EXPECT_EQ(site.jobs, 2);
    // The local variable `site` does not hide the namespace here, since a name before :: is looked
    // up among namespaces, types and templates only.
    EXPECT_EQ(site.buses, (std::vector<site::BusName>{{"COM1", std::nullopt},
                                                {"COM2", std::nullopt},
                                                {"rfc2217://127.0.0.1:4001", "West wing"},
                                                {"COM3", std::nullopt}}));

    // An editor's byte order mark before the first line is no part of its port's name.
    const std::string marked = (folder.path() / "marked.ports").string();
    // The literal is split on purpose. A hex escape takes in all hex digits that follow, so in one
    // piece the C of COM4 would become part of the last byte's escape.
    std::ofstream(marked) << "\xEF\xBB\xBF"
                             "COM4\tNorth\nCOM5\n";
    parsed = parse({"scan", "--ports", marked});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    EXPECT_EQ(std::get<Invocation>(parsed.result).common.buses,
              (std::vector<site::BusName>{{"COM4", "North"}, {"COM5", std::nullopt}}));

    // The ports file is passed as the image simply because it exists. A single --port fills `port`
    // and leaves manyBuses() false, even for a command that accepts several.
    parsed = parse({"update", "--all", "--image", ports, "--port", "COM1"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    EXPECT_FALSE(std::get<Invocation>(parsed.result).common.manyBuses());
    EXPECT_EQ(std::get<Invocation>(parsed.result).common.port, "COM1");
}

// The page takes the site's buses as the site's commands do, and where to listen.
TEST(CommandLine, ServeTakesTheSitesBusesAndALoopbackAddress) {
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string ports = (folder.path() / "site.ports").string();
    std::ofstream(ports) << "COM3\tNorth\n";

    Parsed parsed = parse({"serve", "--port", "COM1", "--ports", ports, "--listen", "127.0.0.1:8080", "--no-browser"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    Invocation invocation = std::get<Invocation>(parsed.result);
    EXPECT_EQ(invocation.command, Command::Serve);
    EXPECT_EQ(invocation.common.buses, (std::vector<site::BusName>{{"COM1", std::nullopt}, {"COM3", "North"}}));
    // Must hold before `listen` is dereferenced on the next line.
    ASSERT_TRUE(invocation.listen);
    EXPECT_EQ(invocation.listen->authority(), "127.0.0.1:8080");
    EXPECT_TRUE(invocation.noBrowser);

    parsed = parse({"serve", "--all-ports", "--listen", "[::1]:9000"});

    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
    invocation = std::get<Invocation>(parsed.result);
    EXPECT_TRUE(invocation.common.allPorts);
    // The origin is the scheme followed by the address and port, and an IPv6 address keeps its
    // brackets, without which its colons would run into the port's.
    EXPECT_EQ(invocation.listen->origin(), "http://[::1]:9000");
    EXPECT_FALSE(invocation.noBrowser);

    std::ostringstream out;
    std::ostringstream err;
    // Answers for the port variable alone and returns nullopt for other names, so what is set on
    // the machine running the test has no influence.
    const auto fromEnvironment = parseCommandLine({"serve"}, out, err, [](const std::string& name) {
        return name == kPortVariable ? std::optional<std::string>("COM7") : std::nullopt;
    });
    ASSERT_TRUE(std::holds_alternative<Invocation>(fromEnvironment)) << err.str();
    EXPECT_EQ(std::get<Invocation>(fromEnvironment).common.port, "COM7");
    // No --listen leaves the field empty; the parser does not fill in an address of its own.
    EXPECT_EQ(std::get<Invocation>(fromEnvironment).listen, std::nullopt);
}

TEST(CommandLine, APortIsALocalNameOrANetworkPortAsTyped) {
    for (const char* port :
         {"/dev/ttyUSB0", "COM3", "rfc2217://[::1]:4001", "tcp://server.site:4001?baud=19200&rtt=30"}) {
        SCOPED_TRACE(port);
        const Parsed parsed = parse({"ports", "--port", port});
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed.result)) << parsed.err;
        // The text is kept unchanged, including the brackets and the parameters after the question
        // mark. The device need not exist either, as COM3 and /dev/ttyUSB0 are both accepted on
        // whatever system runs the test.
        EXPECT_EQ(std::get<Invocation>(parsed.result).common.port, port);
    }
}

// TROVEX_PORT and TROVEX_LANG stand in for the options; the options win, and a variable that
// holds no port or language is bad usage naming it.
TEST(CommandLine, PortAndLanguageComeFromTheEnvironmentWhenNotGiven) {
    // One command line with the variables set for it. When `refusal` is not null the parse must
    // fail, and the port, portFromEnvironment and language of that row are not looked at.
    struct Case {
        Arguments arguments;
        std::map<std::string, std::string> environment;
        std::optional<std::string> port;
        bool portFromEnvironment;
        Language language;
        const char* refusal;  // what the one line names, when it is refused
    };
    // In the fourth row TROVEX_PORT has no port number, yet the parse succeeds, since --port is
    // given and the variable is not used. In the third row both variables are good and both lose
    // to their options, and portFromEnvironment is false.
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
        // Looks names up in the row's map instead of the process environment. A missing name gives
        // nullopt, which means not set, as opposed to set but empty.
        const auto result = parseCommandLine(c.arguments, out, err, [&c](const std::string& name) {
            const auto value = c.environment.find(name);
            return value == c.environment.end() ? std::nullopt : std::optional<std::string>(value->second);
        });
        if (c.refusal != nullptr) {
            ASSERT_TRUE(std::holds_alternative<int>(result));
            EXPECT_EQ(std::get<int>(result), 2);
            // The variable's name has to come first in the message, so the user can tell that the
            // value was not typed on the command line.
            EXPECT_THAT(err.str(), testing::StartsWith(std::string("trovex: ") + c.refusal + ": "));
            // A refused parse holds no Invocation, so the checks below do not apply to it.
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Invocation>(result)) << err.str();
        const CommonOptions& common = std::get<Invocation>(result).common;
        EXPECT_EQ(common.port, c.port);
        EXPECT_EQ(common.portFromEnvironment, c.portFromEnvironment);
        EXPECT_EQ(common.language, c.language);
    }
}

// A port name from a --ports file, --port or TROVEX_PORT that would clear the screen and retitle
// the terminal is quoted in its refusal as text, within the one line.
TEST(CommandLine, RefusalQuotesWhatItWasGivenAsText) {
    const test::FreshFolder folder{"trovex-command-line"};
    const std::string hostile = "rfc2217://\x1b[2J\x1b]0;owned\x07:99999";
    // The same name with each control byte written as a backslash, x and two upper-case hex
    // digits: byte 0x1B becomes the four characters \x1B. The printable characters around it stay
    // as they are.
    const std::string shown = "rfc2217://\\x1B[2J\\x1B]0;owned\\x07:99999";
    const std::string ports = (folder.path() / "site.ports").string();
    std::ofstream(ports) << "COM1\n" << hostile << "\n";
    const std::string twice = (folder.path() / "twice.ports").string();
    // The name is valid enough to be listed, so the refusal comes from the repetition. That takes
    // a different message than a bad port does, and it must escape the name as well.
    std::ofstream(twice) << "COM\x1b[2J\nCOM\x1b[2J\n";
    const std::string labels = (folder.path() / "labels.ports").string();
    std::ofstream(labels) << "COM1\tEast\x1b[2J\nCOM2\tEast\x1b[2J\n";
    // The rows lead the same kind of text through different messages: bad port, bad language,
    // repeated port and repeated label. The one with a newline would otherwise print a second line
    // reading like the program's own "Scan completed."; escaped as \x0A it stays inside the
    // refusal.
    const struct {
        Arguments arguments;
        std::map<std::string, std::string> environment;
        std::string quoted;
    } cases[] = {
        {{"scan", "--ports", ports}, {}, ports + " line 2: " + shown + " is not a network port"},
        {{"scan", "--port", hostile}, {}, shown + " is not a network port"},
        {{"ports"}, {{"TROVEX_PORT", hostile}}, "TROVEX_PORT: " + shown + " is not a network port"},
        {{"ports"},
         {{"TROVEX_PORT", "tcp://cabinet\nScan completed.:99999"}},
         "TROVEX_PORT: tcp://cabinet\\x0AScan completed.:99999 is not a network port"},
        {{"ports"}, {{"TROVEX_LANG", "\x1b[2J"}}, "TROVEX_LANG: \\x1B[2J is not en or ru"},
        {{"scan", "--port", "COM\x1b[2J", "--port", "COM\x1b[2J"}, {}, "COM\\x1B[2J is named twice"},
        {{"scan", "--ports", twice}, {}, twice + " line 2: COM\\x1B[2J is named on line 1 already"},
        {{"scan", "--ports", labels}, {}, labels + " line 2: East\\x1B[2J names the bus on line 1 already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + ::testing::PrintToString(c.environment));
        std::ostringstream out;
        std::ostringstream err;
        const auto result = parseCommandLine(c.arguments, out, err, [&c](const std::string& name) {
            const auto value = c.environment.find(name);
            return value == c.environment.end() ? std::nullopt : std::optional<std::string>(value->second);
        });

        ASSERT_TRUE(std::holds_alternative<int>(result));
        EXPECT_EQ(std::get<int>(result), 2);
        EXPECT_THAT(err.str(), ::testing::StartsWith("trovex: "));
        EXPECT_THAT(err.str(), ::testing::HasSubstr(c.quoted));
        EXPECT_THAT(err.str(), ::testing::EndsWith("\n"));
        // The closing newline is itself below 0x20, so it is cut off before the search for control
        // characters; the check above has made sure it is there.
        const std::string line = err.str().substr(0, err.str().size() - 1);
        // The parameter is unsigned char because a plain char may be signed: bytes from 0x80 up,
        // as in a UTF-8 folder name, would then be negative and count as below 0x20. 0x7F (delete)
        // lies above the printable range and needs its own test. This `c` hides the loop's row.
        EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
            << "a control character reaches the terminal";
    }
}

TEST(CommandLine, HelpOnEachCommandNamesItsOptionsAndTheExitStatus) {
    // Each row holds one text to find, so update appears twice to check two options. Where the
    // placeholder is included, as in "--serial N", the option's value must be shown too.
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
        {{"serve", "--help"}, "--listen ADDRESS:PORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Parsed parsed = parse(c.arguments);

        ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
        // Help that was asked for is a success: status 0 and text on the output stream, while bad
        // usage gives 2 and writes to the error stream.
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
