#pragma once

#include "core/stop_request.h"

namespace trovex::cli {

// Ctrl+C (SIGINT on Linux, the console's control event on Windows) while a command that can be
// stopped runs: the first one requests `stop`, which must outlive the command; a second one then
// finds the system's handler, which ends the program at once, and the system closes its port.
void stopOnInterrupt(StopRequest& stop);

}  // namespace trovex::cli
