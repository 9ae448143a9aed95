#pragma once

#include "app/catalogue/catalogue.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

enum class Command { Ports, Query, SetAddress, OpenDoor, Scan, Image };

// Options every command takes.
struct CommonOptions {
    std::optional<std::string> port;  // none: the first port discovery lists
    Language language = Language::English;
    std::optional<std::filesystem::path> logFile;
    bool json = false;
    std::optional<std::filesystem::path> traceFile;
    // Offer only the links to pseudo-terminals in this folder, as for a simulated bus.
    std::optional<std::filesystem::path> portFolder;
};

struct Invocation {
    Command command = Command::Ports;
    CommonOptions common;
    std::optional<int> netAdr;     // --address
    std::optional<int> serialNo;   // --serial
    std::optional<int> newNetAdr;  // --to
    std::string imageFile;
};

// Whether the command talks to the bus through a port.
constexpr bool usesPort(Command command) { return command != Command::Ports && command != Command::Image; }

// The invocation the arguments (without the program name) ask for, or the exit status when
// the program ends here: 0 after --help, 2 after a one-line message on `err` naming the
// argument at fault.
std::variant<Invocation, int> parseCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                               std::ostream& err);

}  // namespace trovex::cli
