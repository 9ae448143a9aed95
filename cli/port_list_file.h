#pragma once

#include "site/bus_name.h"

#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

// Why a --ports file is refused: the line at fault (1-based) and what is wrong with it.
struct PortListFault {
    std::size_t line = 0;
    std::string why;
};

// The buses a --ports file names, in its order: one port name a line (local, rfc2217:// or
// tcp://), optionally a tab and a label; `#` starts a comment, blank lines are skipped, and so is
// a UTF-8 byte order mark before the first line. A line with a bad or empty name, a second tab,
// a port named already or a label (or, without one, a port name) that heads another bus's lines
// already is refused.
std::variant<std::vector<site::BusName>, PortListFault> readPortList(const std::string& text);

}  // namespace trovex::cli
