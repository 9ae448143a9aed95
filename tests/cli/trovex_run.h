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

// Several buses at once each work through the facility `facilityOf` gives for their port. With
// `oneTerminal` standard output and error are one terminal instead, all it was shown in `out`.
inline TrovexRun runTrovex(SerialFacility& serial, const std::vector<std::string>& arguments,
                           const site::FacilityOfBus& facilityOf = {}, bool oneTerminal = false) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream apart;
    std::ostream& err = oneTerminal ? static_cast<std::ostream&>(out) : apart;
    const auto parsed = parseCommandLine(arguments, out, err);
    if (const int* status = std::get_if<int>(&parsed)) return {*status, out.str(), apart.str()};
    const int status = runInvocation(std::get<Invocation>(parsed), {in, out, err, false, oneTerminal, oneTerminal},
                                     serial, facilityOf);
    return {status, out.str(), apart.str()};
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace trovex::cli
