#pragma once

#include "cli/session.h"

#include <optional>
#include <string>

namespace trovex::cli {

// The port the command talks through: --port, else the first port converter discovery lists,
// named on standard error. Nothing, after saying so, when discovery lists none.
std::optional<std::string> choosePort(const Session& session);

}  // namespace trovex::cli
