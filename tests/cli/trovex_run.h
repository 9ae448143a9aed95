#pragma once

#include "cli/command_line.h"
#include "cli/run_command.h"
#include "link/serial_facility.h"

#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

// One run of the program on a serial facility, with no terminal: its exit status and what it
// wrote on its standard output and standard error.
struct TrovexRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Which of the standard streams a run takes for terminals.
enum class Terminals {
    none,
    output,               // standard output alone
    outputAndErrorAsOne,  // standard output and error are one terminal, all it was shown in `out`
};

// Several buses at once each work through the facility `facilityOf` gives for their port. The
// environment is read through `environment` only.
inline TrovexRun runTrovex(SerialFacility& serial, const std::vector<std::string>& arguments,
                           const site::FacilityOfBus& facilityOf = {}, const EnvironmentLookup& environment = {},
                           Terminals terminals = Terminals::none) {
    const bool oneTerminal = terminals == Terminals::outputAndErrorAsOne;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream apart;
    std::ostream& err = oneTerminal ? static_cast<std::ostream&>(out) : apart;
    const auto parsed = parseCommandLine(arguments, out, err, environment);
    if (const int* status = std::get_if<int>(&parsed)) return {*status, out.str(), apart.str()};
    const int status = runInvocation(std::get<Invocation>(parsed),
                                     {in, out, err, false, terminals != Terminals::none, oneTerminal}, serial, facilityOf);
    return {status, out.str(), apart.str()};
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace trovex::cli
