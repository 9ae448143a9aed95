#pragma once

#include "cli/session.h"

namespace trovex::cli {

// Sets the port the command talks through: --port, else the first port converter discovery
// lists, named on standard error. False, after saying so, when discovery lists none.
bool choosePort(const Session& session);

}  // namespace trovex::cli
