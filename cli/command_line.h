#pragma once

#include "site/bus_name.h"
#include "core/catalogue/catalogue.h"
#include "core/controller_numbers.h"
#include "page/listen_address.h"
#include "scan/direct_scan.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

enum class Command { Ports, Query, SetAddress, OpenDoor, Scan, Image, Update, Serve };

// Options every command takes.
struct CommonOptions {
    std::optional<std::string> port;   // none: the first port discovery lists
    bool portFromEnvironment = false;  // the port is TROVEX_PORT's, not --port's
    Language language = Language::English;
    std::optional<std::filesystem::path> logFile;
    bool json = false;
    std::optional<std::filesystem::path> traceFile;
    // Offer only the links to pseudo-terminals in this folder, as for a simulated bus.
    std::optional<std::filesystem::path> portFolder;

    // Many buses at once, for scan, update --all, ports and serve: every bus named, each --port and then
    // the --ports file's, in order; --all-ports (every converter discovery lists); --jobs, the
    // buses worked at once (none: all); --trace-dir, one trace file per bus.
    std::vector<site::BusName> buses;
    std::optional<std::filesystem::path> portsFile;
    bool allPorts = false;
    std::optional<int> jobs;
    std::optional<std::filesystem::path> traceDir;

    // More than one bus is named, or a list of them, or a trace file each: each bus then runs on a
    // thread of its own, its lines headed with its name.
    bool manyBuses() const { return buses.size() > 1 || portsFile || allPorts || traceDir; }
};

struct Invocation {
    Command command = Command::Ports;
    CommonOptions common;
    std::optional<NetAdr> netAdr;      // --address
    std::optional<SerialNo> serialNo;  // --serial
    std::optional<NetAdr> newNetAdr;   // --to
    std::vector<SerialNo> serialNos;   // update's --serial, in order
    std::string imageFile;             // image's FILE, update's --image
    bool yes = false;                  // update's --yes
    bool wholeBus = false;             // update's --all
    bool dryRun = false;               // update's --dry-run
    bool allowDowngrade = false;       // update's --allow-downgrade
    // scan's and update --all's --bootloaders, over --addresses A-B, waiting as --thorough asks
    std::optional<NetAdrRange> bootloaderSeek;
    DirectScanWaits bootloaderSeekWaits = DirectScanWaits::ShortFirst;
    // scan's --save and --compare
    std::optional<std::filesystem::path> saveFile;
    std::optional<std::filesystem::path> compareFile;
    // serve's --listen (none: 127.0.0.1 and a free port) and --no-browser
    std::optional<page::ListenAddress> listen;
    bool noBrowser = false;
    // The hidden --port-candidates: the ports the shell's completion offers, as discovery would
    // list them, none probed.
    bool listPortCandidates = false;
};

// Whether the command's port is chosen before it runs. The update chooses it once its image is
// loaded, and the scan once the scan to compare with is read, so that bad input sends nothing;
// the others talk to no controller.
constexpr bool choosesPortFirst(Command command) {
    return command == Command::Query || command == Command::SetAddress || command == Command::OpenDoor;
}

// The environment variables that stand in for --port and --lang when those are not given.
inline constexpr const char* kPortVariable = "TROVEX_PORT";
inline constexpr const char* kLanguageVariable = "TROVEX_LANG";

// A variable's value, none when it is unset or empty.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The invocation the arguments (without the program name) and the environment ask for, or the
// exit status when the program ends here: 0 after --help, 2 after a one-line message on `err`
// naming the argument or the variable at fault. Without a lookup the environment is not read.
std::variant<Invocation, int> parseCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                               std::ostream& err, const EnvironmentLookup& environment = {});

}  // namespace trovex::cli
