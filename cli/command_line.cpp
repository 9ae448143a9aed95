/*
 * Turns the program's arguments and two environment variables into an Invocation, or prints help,
 * version or a refusal and gives an exit status instead. Common options and every command in
 * kCommands are declared on one CLI11 parser, whose callbacks write straight into the Invocation.
 * Single values are judged by validators during the parse; rules that span options run afterwards.
 * The order then is environment, command, that command's Finish, and last the list of buses, each
 * able to refuse with one message. Callbacks and Finish objects hold references or shared options,
 * so what they refer to must outlive the parse.
 */
#include "cli/command_line.h"

#include "cli/command_suggestion.h"
#include "core/exit_status.h"
#include "cli/port_list_file.h"
#include "cli/port_name_check.h"
#include "cli/small_file.h"
#include "cli/usage_refusal.h"
#include "core/controller_numbers.h"
#include "core/decimal.h"
#include "core/shell/completion_script.h"
#include "core/shell/program_version.h"
#include "core/utf8_path.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace trovex::cli {
namespace {

constexpr const char* kExitStatus =
    "Exit status: 0 success, 1 a device or port failure, 2 bad usage (unknown command or option, a value out of "
    "range, a missing file, a file for scan --compare that is not a saved scan, an image update --all refuses); "
    "scan --compare gives 1 also when something changed, and any command 1 after a stop (Ctrl+C, SIGTERM, SIGHUP) "
    "but serve, which runs until one.";

// The variables are spelled out here but looked up through kPortVariable and kLanguageVariable, so
// a renamed one must be changed in both places.
constexpr const char* kEnvironment =
    "Environment: TROVEX_PORT gives --port and TROVEX_LANG gives --lang when the option is not given.";

// A command's own help lists just the options declared on it, so its footer points to the common
// ones.
constexpr const char* kCommonOptions =
    "Every command also takes --port, --lang, --log, --json, --trace and --port-folder (see trovex --help).";

// `value` as a `Number` when `range` holds it: a controller number, or a plain count.
template <typename Number>
std::optional<Number> numberIn(long long value, NumberRange range) {
    // A plain integer is cast only after the range has held it, so the range must itself fit
    // Number. Any other type makes its value through its own from, which applies the range.
    if constexpr (std::is_integral_v<Number>) {
        if (!range.holds(value)) return std::nullopt;
        return static_cast<Number>(value);
    } else {
        return Number::from(value, range);
    }
}

// A number written in decimal and lying in `range`, or why the text is none.
template <typename Number>
std::variant<Number, std::string> decimalIn(const std::string& text, NumberRange range) {
    // Two refusals are told apart: text that is not decimal, and decimal text whose value is out
    // of range or yields no number at all. With kJobs, 0 gives "Value 0 not in range 1 to
    // 2147483647".
    const DecimalReading number = readDecimal(text);
    if (number.kind == DecimalReading::Kind::NotDecimal) return "Value " + text + " is not a decimal number";
    if (const auto value = number.number()) {
        if (const std::optional<Number> checked = numberIn<Number>(*value, range)) return *checked;
    }
    return "Value " + text + " not in range " + std::to_string(range.first) + " to " + std::to_string(range.last);
}

// Refuses a text that is no such number, saying why.
template <typename Number>
CLI::Validator decimalCheck(NumberRange range) {
    // CLI11 takes an empty string as acceptance and any other as the refusal. The empty
    // description keeps the help free of extra text beside the type name.
    return CLI::Validator(
        [range](const std::string& text) -> std::string {
            const auto number = decimalIn<Number>(text, range);
            const std::string* why = std::get_if<std::string>(&number);
            return why ? *why : std::string();
        },
        "");
}

// An option that gives one controller number in `range`; the check has refused any other text by
// the time the number is taken.
template <typename Number>
CLI::Option* addNumberOption(CLI::App& command, const std::string& name, std::optional<Number>& number,
                             NumberRange range, const std::string& help) {
    // The text is parsed twice, by the check and then by the callback. CLI11 runs checks first, so
    // std::get finds a number; without the check it would throw. `number` is held by reference and
    // must live until the parse is over.
    return command
        .add_option_function<std::string>(
            name,
            [&number, range](const std::string& text) { number = std::get<Number>(decimalIn<Number>(text, range)); },
            help)
        ->check(decimalCheck<Number>(range));
}

// The same, repeatable: every number given, in order.
template <typename Number>
CLI::Option* addNumbersOption(CLI::App& command, const std::string& name, std::vector<Number>& numbers,
                              NumberRange range, const std::string& help) {
    return command
        .add_option_function<std::vector<std::string>>(
            name,
            [&numbers, range](const std::vector<std::string>& texts) {
                // Duplicates are kept here; a command that does not want them refuses them in its
                // Finish, as update does.
                for (const std::string& text : texts)
                    numbers.push_back(std::get<Number>(decimalIn<Number>(text, range)));
            },
            help)
        ->check(decimalCheck<Number>(range));
}

// "A-B": network addresses from A to B, 1 <= A <= B <= 255.
std::optional<NetAdrRange> netAdrRange(const std::string& text) {
    // The first dash divides the text. "10-20" gives 10 to 20 and "7-7" a single address, while
    // "20-10" gives nothing because the first is above the last.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const auto number = [](std::string_view digits) -> std::optional<NetAdr> {
        const std::optional<long long> value = readDecimal(digits).number();
        if (!value) return std::nullopt;
        return NetAdr::from(*value, kNamedNetAdrs);
    };
    const std::optional<NetAdr> first = number(std::string_view(text).substr(0, dash));
    const std::optional<NetAdr> last = number(std::string_view(text).substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return NetAdrRange{*first, *last};
}

// The range is read here just to judge it; the callback of --addresses reads it again to keep it.
const CLI::Validator kNetAdrRange = CLI::Validator(
    [](const std::string& text) -> std::string {
        if (netAdrRange(text)) return {};
        return "Value " + text + " is not A-B, network addresses from 1 to 255 with A not above B";
    },
    "");

// A copy of CLI11's check with its description emptied, since the options set their own type name.
const CLI::Validator kExistingFile = CLI::Validator(CLI::ExistingFile).description("");

// whyNotAPortName gives the reason or an empty string, as CLI11 expects. takeEnvironment calls
// this same validator, so option and variable obey one rule.
const CLI::Validator kPortName = CLI::Validator(whyNotAPortName, "");

// The buses worked at once: at least one; no bound but the count of buses.
constexpr NumberRange kJobs{1, std::numeric_limits<int>::max()};

// Every name but "ru" gives English, so callers check for en or ru first.
Language languageNamed(const std::string& name) { return name == "ru" ? Language::Russian : Language::English; }

// An option whose value is a path, given in UTF-8 on every system.
CLI::Option* addPathOption(CLI::App& app, const std::string& name, std::optional<std::filesystem::path>& path,
                           const std::string& help) {
    // The text is converted by pathFromUtf8 in a callback; bound directly to a path, it would be
    // read in the system's narrow encoding, which on Windows need not be UTF-8.
    return app.add_option_function<std::string>(
        name, [&path](const std::string& text) { path = pathFromUtf8(text); }, help);
}

// The callbacks keep a reference to `common` and run during the parse, so it must outlive the
// parser's work.
void addCommonOptions(CLI::App& app, CommonOptions& common) {
    // Every --port goes into the list of buses, even a single one; after the parse
    // parseCommandLine moves a single name into common.port.
    CLI::Option* port =
        app.add_option_function<std::vector<std::string>>(
               "--port",
               [&common](const std::vector<std::string>& names) {
                   for (const std::string& name : names) common.buses.push_back({name, std::nullopt});
               },
               "Port of the converter: a name under /dev, a path, or COMn (/dev/ttyS(n-1)); a server on the\n"
               "network: rfc2217://HOST:PORT, or tcp://HOST:PORT[?baud=N&rtt=MS] for a raw TCP port;\n"
               "default: the first port discovery lists, named on standard error. Repeat it for several\n"
               "buses at once (scan, update --all, ports, serve)")
            ->type_name("NAME")
            ->check(kPortName);
    // Only the path is kept during the parse. The file is read in finishBuses, once it is known
    // that the command can work several buses.
    CLI::Option* portsFile =
        addPathOption(app, "--ports", common.portsFile,
                      "Work every bus FILE names at once (scan, update --all, ports, serve): a port name a\n"
                      "line, then optionally a tab and a label; # starts a comment")
            ->type_name("FILE")
            ->check(kExistingFile);
    // --port and --ports may be combined, their buses being joined, but --all-ports goes with
    // neither.
    app.add_flag(
           "--all-ports", common.allPorts,
           "Work every port discovery lists as leading to a converter at once\n(scan, update --all, ports, serve)")
        ->excludes(port)
        ->excludes(portsFile);
    // Left out, the value stays empty, which both means no limit and lets manyBusOption tell that
    // the option was not given.
    addNumberOption(app, "--jobs", common.jobs, kJobs, "With several buses: work at most N at once (default: all)")
        ->type_name("N");
    addPathOption(app, "--trace-dir", common.traceDir,
                  "Record every frame of each bus in a file of its own in DIR (scan, update --all, ports)")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--lang", [&common](const std::string& language) { common.language = languageNamed(language); },
           "Language of the texts (default en)")
        ->type_name("en|ru")
        ->check(CLI::IsMember({"en", "ru"}).description(""));
    addPathOption(app, "--log", common.logFile, "Append the log file's time-stamped lines to FILE")->type_name("FILE");
    app.add_flag("--json", common.json,
                 "One JSON object per result on standard output;\nthe log lines go to standard error then");
    addPathOption(app, "--trace", common.traceFile,
                  "Record every frame on the serial line in FILE; with several buses, each line tagged\n"
                  "with its port")
        ->type_name("FILE");
    addPathOption(app, "--port-folder", common.portFolder,
                  "Offer only the links to pseudo-terminals in DIR\n(a bus that trovex-sim simulates)")
        ->type_name("DIR");
}

// TROVEX_PORT and TROVEX_LANG where --port and --lang are not given; a value that is not one of
// theirs is refused, naming the variable.
std::optional<std::string> takeEnvironment(const CLI::App& app, const EnvironmentLookup& environment,
                                           CommonOptions& common) {
    // With an empty lookup no variable is consulted.
    if (!environment) return std::nullopt;
    // It stands for --port alone: beside a list of ports it would add one.
    if (app.count("--port") == 0 && !common.portsFile && !common.allPorts) {
        if (std::optional<std::string> port = environment(kPortVariable)) {
            // The variable does not pass through the parser, so its value is checked by hand, and
            // the message starts with the variable's name in place of an option's.
            if (std::string why = kPortName(*port); !why.empty()) return std::string(kPortVariable) + ": " + why;
            common.port = std::move(port);
            common.portFromEnvironment = true;
        }
    }
    // Options written after the command fall through to the app, so this count sees --lang in
    // either place.
    if (app.count("--lang") == 0) {
        if (const std::optional<std::string> language = environment(kLanguageVariable)) {
            // languageNamed would take any other word for English, so the value is compared before
            // it is used.
            if (*language != "en" && *language != "ru")
                return std::string(kLanguageVariable) + ": " + *language + " is not en or ru";
            common.language = languageNamed(*language);
        }
    }
    return std::nullopt;
}

// A --ports file is a line a bus; anything this large is something else.
constexpr std::uintmax_t kLargestPortList = 1024 * 1024;

// The commands that work several buses at once.
bool takesManyBuses(const Invocation& invocation) {
    // Update counts only with --all: with --serial it works the controllers of one bus. This reads
    // the command and its flags, so it holds only once both are in the invocation.
    return invocation.command == Command::Scan || invocation.command == Command::Ports ||
           invocation.command == Command::Serve || (invocation.command == Command::Update && invocation.wholeBus);
}

// The option that names several buses, or what goes with them only, when one is given.
std::optional<std::string> manyBusOption(const CommonOptions& common) {
    // A single --port is fine for any command, so it takes two to count. When several of these
    // options are given, the first in this order is the one the message names.
    if (common.buses.size() > 1) return "--port given more than once";
    if (common.portsFile) return "--ports";
    if (common.allPorts) return "--all-ports";
    if (common.jobs) return "--jobs";
    if (common.traceDir) return "--trace-dir";
    return std::nullopt;
}

// The --ports file's buses after those --port named; the message that refuses the file otherwise.
std::optional<std::string> addPortList(CommonOptions& common) {
    const std::string named = "--ports: " + common.portsFile->string();
    // The limit of 1,048,576 bytes goes along with the path; a refusal's reason is put after the
    // file's name.
    const auto text = smallFileText(*common.portsFile, kLargestPortList);
    if (const FileRefusal* refusal = std::get_if<FileRefusal>(&text)) return named + " " + refusal->why;
    auto list = readPortList(std::get<std::string>(text));
    if (const PortListFault* fault = std::get_if<PortListFault>(&list))
        return named + " line " + std::to_string(fault->line) + ": " + fault->why;
    std::vector<site::BusName>& buses = std::get<std::vector<site::BusName>>(list);
    // A list without a port is refused even when --port names a bus, so a file of comments alone
    // does not pass unnoticed.
    if (buses.empty()) return named + " names no port";
    for (site::BusName& bus : buses) common.buses.push_back(std::move(bus));
    return std::nullopt;
}

// The buses the command works, refused when the command works one bus only or a port is named twice.
std::optional<std::string> finishBuses(Invocation& invocation, const char* commandName) {
    CommonOptions& common = invocation.common;
    // A command for one bus is refused as soon as it is given an option for several, and a --ports
    // file is then not opened.
    if (!takesManyBuses(invocation)) {
        if (const std::optional<std::string> option = manyBusOption(common))
            return std::string(commandName) + ": " + *option +
                   ": several buses go with scan, update --all, ports and serve only";
        return std::nullopt;
    }
    // The file's buses are joined before the search for duplicates, so a port named both by --port
    // and in the file is caught.
    if (common.portsFile)
        if (std::optional<std::string> refused = addPortList(common)) return refused;
    // Each bus is compared with those before it: in a, b, a the third finds the first. Names are
    // compared as written, so two spellings of one device count as different.
    for (auto bus = common.buses.begin(); bus != common.buses.end(); ++bus) {
        if (std::any_of(common.buses.begin(), bus, [&](const site::BusName& other) { return other.port == bus->port; }))
            return bus->port + " is named twice";
    }
    return std::nullopt;
}

// --bootloaders, its --addresses and --thorough, as a command is given them.
struct BootloaderOptions {
    bool seek = false;
    // Empty when --addresses is not given; give then uses a default-made range.
    std::optional<NetAdrRange> range;
    bool thorough = false;

    // Into the invocation.
    void give(Invocation& invocation) const {
        // The range counts only when the seek was asked for. Without --addresses the default
        // NetAdrRange is used, which the help describes as 1-255.
        invocation.bootloaderSeek = seek ? std::optional(range.value_or(NetAdrRange{})) : std::nullopt;
        // Set even without a seek, so the invocation has a definite value either way.
        invocation.bootloaderSeekWaits = thorough ? DirectScanWaits::Full : DirectScanWaits::ShortFirst;
    }
};

// The parser writes into `options` later, during the parse, so the caller must keep it alive until
// then. The --bootloaders flag is returned so that the caller can tie it to other options.
CLI::Option* addBootloaderOptions(CLI::App& command, BootloaderOptions& options) {
    CLI::Option* seek =
        command.add_flag("--bootloaders", options.seek,
                         "After the search, ask every network address no controller found holds in the loader\n"
                         "link, for controllers left in their bootloader: a short ask at each (about 0.1 s for a\n"
                         "silent one), and the full waits only where anything came back");
    command
        .add_option_function<std::string>(
            "--addresses", [&options](const std::string& text) { options.range = netAdrRange(text); },
            "With --bootloaders: only the addresses from A to B (default 1-255)")
        ->type_name("A-B")
        ->check(kNetAdrRange)
        ->needs(seek);
    command
        .add_flag("--thorough", options.thorough,
                  "With --bootloaders: the full waits at every address, as the window's direct scan\n"
                  "(1.8 s for each silent one)")
        ->needs(seek);
    return seek;
}

// The options one command declares, and what it does once they are parsed: completes the
// invocation and gives the message that refuses it, none when it stands.
using Finish = std::function<std::optional<std::string>(Invocation&)>;
using Declare = Finish (*)(CLI::App& command, Invocation& invocation);

// One row of the command table: the word typed, its line in the help, and the function that adds
// its options and returns what to run after the parse.
struct CommandEntry {
    Command command;
    const char* name;
    const char* summary;
    Declare declare;
};

// Takes every address a controller can be asked at, 255 included. Options that give an address use
// kGivableNetAdrs instead, which stops at 254.
CLI::Option* addNetAdr(CLI::App& command, Invocation& invocation) {
    return addNumberOption(command, "--address", invocation.netAdr, kNamedNetAdrs,
                           "Network address of the controller (1-255)")
        ->type_name("N");
}

// For commands that take one controller. Update declares a repeatable --serial of its own, which
// fills a list.
CLI::Option* addSerialNo(CLI::App& command, Invocation& invocation) {
    return addNumberOption(command, "--serial", invocation.serialNo, kNamedSerialNos,
                           "Serial number of the controller (1-65535)")
        ->type_name("N");
}

// The image as `image` and `update` take it: a file that exists.
void addImageFile(CLI::App& command, const std::string& name, const std::string& typeName, Invocation& invocation) {
    // A name without dashes, as "FILE" for image, makes a positional argument; "--image" for
    // update makes an option. Either way the parser refuses the command when it is left out.
    command.add_option(name, invocation.imageFile, "The firmware image file")
        ->type_name(typeName)
        ->check(kExistingFile)
        ->required();
}

// An empty Finish means there is nothing to check; parseCommandLine tests for that before it calls
// one.
Finish declarePorts(CLI::App&, Invocation&) { return {}; }

Finish declareQuery(CLI::App& query, Invocation& invocation) {
    CLI::Option* netAdr = addNetAdr(query, invocation);
    // The parser refuses both options together; that neither was given can be known only after the
    // parse, so the Finish checks it.
    addSerialNo(query, invocation)->excludes(netAdr);
    return [](Invocation& invocation) -> std::optional<std::string> {
        if (!invocation.netAdr && !invocation.serialNo) return "--address or --serial is required";
        return std::nullopt;
    };
}

Finish declareSetAddress(CLI::App& setAddress, Invocation& invocation) {
    addSerialNo(setAddress, invocation)->required();
    // The new address has a narrower range than the one query accepts: 255 can be asked but not
    // given.
    addNumberOption(setAddress, "--to", invocation.newNetAdr, kGivableNetAdrs, "The new network address (1-254)")
        ->type_name("A")
        ->required();
    return {};
}

Finish declareOpenDoor(CLI::App& openDoor, Invocation& invocation) {
    addNetAdr(openDoor, invocation)->required();
    return {};
}

Finish declareScan(CLI::App& scan, Invocation& invocation) {
    // No check that the file exists, since --save is there to write it; --compare reads one and so
    // has the check.
    addPathOption(scan, "--save", invocation.saveFile,
                  "Write the controllers a completed scan found to FILE (JSON), for --compare later")
        ->type_name("FILE");
    addPathOption(scan, "--compare", invocation.compareFile,
                  "Tell what changed since the scan saved in FILE: controllers added, gone, moved,\n"
                  "with another firmware, in or out of their bootloader; exit status 0 when nothing\n"
                  "changed, 1 when something did or the scan did not complete")
        ->type_name("FILE")
        ->check(kExistingFile);
    // The options are shared because the parser refers to them after this function has returned.
    // The Finish holds a share, and parseCommandLine keeps the Finish until the end.
    auto bootloaders = std::make_shared<BootloaderOptions>();
    addBootloaderOptions(scan, *bootloaders);
    return [bootloaders](Invocation& invocation) -> std::optional<std::string> {
        bootloaders->give(invocation);
        return std::nullopt;
    };
}

Finish declareImage(CLI::App& image, Invocation& invocation) {
    addImageFile(image, "FILE", "", invocation);
    return {};
}

// The parser enforces what pairs of options can tell: --all excludes --serial and --address, and
// the plan's options need --all. Rules on how many serial numbers there are wait for the Finish.
Finish declareUpdate(CLI::App& update, Invocation& invocation) {
    addImageFile(update, "--image", "FILE", invocation);
    CLI::Option* serialNos = addNumbersOption(update, "--serial", invocation.serialNos, kNamedSerialNos,
                                              "Serial number of a controller (1-65535); repeat for more")
                                 ->type_name("N");
    CLI::Option* wholeBus =
        update
            .add_flag("--all", invocation.wholeBus,
                      "Scan the bus, show the plan (the controllers of the image's type and serial numbers\n"
                      "that run an older version than its own; the others with the reason), ask once, and\n"
                      "update them; Ctrl+C stops after the controller being updated, twice ends at once")
            ->excludes(serialNos);
    update.add_flag("--dry-run", invocation.dryRun, "With --all: stop after the plan")->needs(wholeBus);
    update
        .add_flag("--allow-downgrade", invocation.allowDowngrade,
                  "With --all: plan the controllers that run a newer version than the image's too")
        ->needs(wholeBus);
    auto bootloaders = std::make_shared<BootloaderOptions>();
    // --addresses and --thorough need --bootloaders, which here needs --all, so all three go only
    // with the update of a whole bus.
    addBootloaderOptions(update, *bootloaders)->needs(wholeBus);
    addNumberOption(update, "--address", invocation.netAdr, kGivableNetAdrs,
                    "Network address the controller is given if its new firmware starts at another (1-254;\n"
                    "without it, the address it had); with one --serial only")
        ->type_name("A")
        ->excludes(wholeBus);
    update.add_flag("--yes", invocation.yes,
                    "Answer Yes to \"Are you sure you want to boot this firmware?\";\n"
                    "without it the question is asked on a terminal and refused elsewhere");
    // Runs after the parse, when every --serial has been collected; the first broken rule gives
    // the message.
    return [bootloaders](Invocation& invocation) -> std::optional<std::string> {
        bootloaders->give(invocation);
        const std::vector<SerialNo>& serialNos = invocation.serialNos;
        // Counts each number in the whole list, so 5, 7, 5 is refused at the first 5. The lists
        // are typed by hand, so the repeated search costs little.
        for (const SerialNo serialNo : serialNos) {
            if (std::count(serialNos.begin(), serialNos.end(), serialNo) > 1)
                return "--serial " + std::to_string(serialNo.value()) + " is given twice";
        }
        // One address cannot be given to several controllers, so it is refused with two or more
        // numbers.
        if (invocation.netAdr && serialNos.size() > 1) return "--address goes with one --serial only";
        if (!invocation.wholeBus && serialNos.empty()) return "--serial or --all is required";
        return std::nullopt;
    };
}

// --listen: a loopback address and a port.
const CLI::Validator kListenAddress = CLI::Validator(
    [](const std::string& text) -> std::string {
        // Reads the address for its reason alone; the callback of --listen reads it again for its
        // value, which std::get then finds present.
        const auto address = page::readListenAddress(text);
        const std::string* why = std::get_if<std::string>(&address);
        return why ? *why : std::string();
    },
    "");

Finish declareServe(CLI::App& serve, Invocation& invocation) {
    serve
        .add_option_function<std::string>(
            "--listen",
            [&invocation](const std::string& text) {
                invocation.listen = std::get<page::ListenAddress>(page::readListenAddress(text));
            },
            "Serve the page at ADDRESS:PORT, a loopback address (127.0.0.1:8080, [::1]:8080);\n"
            "default: 127.0.0.1 and a free port. From another computer, reach it through an SSH tunnel")
        ->type_name("ADDRESS:PORT")
        ->check(kListenAddress);
    serve.add_flag("--no-browser", invocation.noBrowser, "Print the page's address without opening a browser");
    return {};
}

// The parser declares the commands in this order, which is also their order in the help. A new
// command needs a row here and its name in kCommandNames.
const CommandEntry kCommands[] = {
    {Command::Ports, "ports", "List the serial ports that lead to a converter, one verdict line per port",
     declarePorts},
    {Command::Query, "query", "Ask one controller, by network address or serial number, what it is", declareQuery},
    {Command::SetAddress, "set-address", "Give the controller with a serial number a new network address",
     declareSetAddress},
    {Command::OpenDoor, "open-door", "Send the controller at a network address the \"open door\" command",
     declareOpenDoor},
    {Command::Scan, "scan", "Search the bus for every controller; Ctrl+C stops the search, twice ends at once",
     declareScan},
    {Command::Image, "image", "Show the description of a firmware image file, or why it is refused", declareImage},
    {Command::Update, "update",
     "Update the firmware of one controller after another from an image file,\n"
     "or of every controller on the bus the image is for (--all); Ctrl+C, SIGTERM or\n"
     "SIGHUP stops after the controller being updated, a second Ctrl+C ends at once",
     declareUpdate},
    {Command::Serve, "serve",
     "Serve a page on this computer that scans, plans, updates and compares every bus of the\n"
     "site in a browser; prints its address with a token that lets one browser in, and opens\n"
     "it; Ctrl+C stops once the transfers under way have finished",
     declareServe},
};

// A command as declared on the parser.
struct DeclaredCommand {
    // Points into kCommands, which lives as long as the program.
    const CommandEntry* entry;
    Finish finish;
};

// Written by hand for the messages, so it must be kept in step with the names in kCommands.
constexpr const char* kCommandNames = "ports, query, set-address, open-door, scan, image, update or serve";

// A word where the command belongs that names none, with the command it most likely meant; none
// when the parse failed on something else.
std::optional<std::string> notACommand(const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    // Leaves the parser's own message in place when a command was recognised, when no word is left
    // over, or when the first left over starts with a dash and so is an unknown option.
    if (!app.get_subcommands().empty() || extras.empty() || extras.front().rfind('-', 0) == 0) return std::nullopt;
    const std::string& word = extras.front();
    std::vector<std::string> names;
    for (const CommandEntry& entry : kCommands) names.emplace_back(entry.name);
    // For "scna", if the nearest name is scan, the message asks "did you mean scan?"; with no near
    // name, all the commands are listed.
    if (const std::optional<std::string> meant = nearestCommand(word, names))
        return word + " is not a command; did you mean " + *meant + "?";
    return word + " is not a command: " + kCommandNames + " (see --help)";
}

// The pointers borrow from `arguments`, which must stay unchanged while they are used. The
// program's name comes first because the parser skips argv[0].
std::vector<const char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"trovex"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return argv;
}

}  // namespace

// Gives the invocation to carry out, or the exit status when nothing is left to do: success after
// help, version or the completion script, and kBadUsage after a refusal.
std::variant<Invocation, int> parseCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                               std::ostream& err, const EnvironmentLookup& environment) {
    Invocation invocation;
    CLI::App app("Trovex door controllers from a terminal: converters, queries, addresses, firmware.", "trovex");
    app.footer(std::string(kEnvironment) + "\n\n" + kExitStatus);
    app.set_version_flag("--version", versionText("trovex"), "Print the version and the licence, and exit");
    app.require_subcommand(0, 1);  // a missing command gets a message of our own
    app.fallthrough();             // the common options may follow the command
    // Arguments read alike on every system: on Windows "/x" is a path, not an option.
    app.allow_windows_style_options(false);
    addCommonOptions(app, invocation.common);

    // Keyed by the parser's subcommand, which is how the chosen one is found after the parse. The
    // map also keeps each Finish, and with it the bootloader options the parser writes into.
    std::map<CLI::App*, DeclaredCommand> commands;
    for (const CommandEntry& entry : kCommands) {
        CLI::App* command = app.add_subcommand(entry.name, entry.summary);
        command->footer(std::string(kCommonOptions) + "\n\n" + kExitStatus);
        // Every command declares its options on the same invocation, though at most one is chosen;
        // an option that is not given leaves its field alone.
        commands.emplace(command, DeclaredCommand{&entry, entry.declare(*command, invocation)});
    }
    // The empty group hides the flag from the help.
    app.add_flag("--port-candidates", invocation.listPortCandidates)->group("");
    addCompletionOption(app, "trovex", out);

    const std::vector<const char*> argv = argvOf(arguments);
    // CLI11 reports help and version by exceptions too, and they derive from Success, which
    // derives from ParseError. The handlers must therefore stay in this order, special before
    // general, or help would be reported as bad usage.
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << app.help();  // the chosen command's help, when there is one
        return kSuccess;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return kSuccess;
    } catch (const CLI::Success&) {
        return kSuccess;  // the completion script is written
    } catch (const CLI::ExtrasError& error) {
        // A left-over word in the command's place gets a message about commands; anything else
        // left over keeps CLI11's own text.
        refuseUsage(err, notACommand(app).value_or(error.what()));
        return kBadUsage;
    } catch (const CLI::ParseError& error) {
        refuseUsage(err, error.what());
        return kBadUsage;
    }

    // One --port names the one bus of the commands that work one.
    if (invocation.common.buses.size() == 1 && !invocation.common.manyBuses())
        invocation.common.port = invocation.common.buses.front().port;
    // Comes after the parse because it asks which options were given, and before the next return,
    // so a bad variable is refused with --port-candidates too.
    if (const std::optional<std::string> refused = takeEnvironment(app, environment, invocation.common)) {
        refuseUsage(err, *refused);
        return kBadUsage;
    }
    // No command is needed here and invocation.command has not been set, so the caller must look
    // at listPortCandidates first.
    if (invocation.listPortCandidates) return invocation;
    // The parser was told to accept no command at all, so its absence is noticed here.
    if (app.get_subcommands().empty()) {
        refuseUsage(err, std::string("a command is required: ") + kCommandNames + " (see --help)");
        return kBadUsage;
    }
    // At most one command is allowed, so the first is the one chosen, and every subcommand
    // declared above has its entry in the map.
    const DeclaredCommand& chosen = commands.at(app.get_subcommands().front());
    // Must be set before finishBuses, which decides by it whether several buses are allowed.
    invocation.command = chosen.entry->command;
    if (chosen.finish) {
        if (const std::optional<std::string> refused = chosen.finish(invocation)) {
            // A Finish words its refusal without the command's name, so it is added here;
            // finishBuses puts it in itself where it matters.
            refuseUsage(err, std::string(chosen.entry->name) + ": " + *refused);
            return kBadUsage;
        }
    }
    // Last, since it may read the --ports file: a command refused for its own options never gets
    // that far.
    if (const std::optional<std::string> refused = finishBuses(invocation, chosen.entry->name)) {
        refuseUsage(err, *refused);
        return kBadUsage;
    }
    return invocation;
}

}  // namespace trovex::cli
