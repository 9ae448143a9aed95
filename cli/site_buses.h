#pragma once

#include "site/bus_name.h"
#include "core/exit_status.h"
#include "cli/session.h"

#include <variant>
#include <vector>

namespace trovex::cli {

// The buses a many-bus command works: those --port and --ports named, every converter discovery
// lists (--all-ports, named on standard error), or the one port a single-bus command would
// choose. The exit status instead, after a line saying why: kFailure when discovery lists none,
// kBadUsage when two names lead to one port (nothing is sent to either).
std::variant<std::vector<site::BusName>, ExitStatus> siteBuses(const Session& session);

}  // namespace trovex::cli
