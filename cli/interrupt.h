#pragma once

#include "core/stop_request.h"

namespace trovex::cli {

// Ctrl+C (SIGINT) while a command that can be stopped runs: the first one requests `stop`,
// which must outlive the command; the handler is then the system's again, so a second one ends
// the program at once and the system closes its port.
void stopOnInterrupt(StopRequest& stop);

}  // namespace trovex::cli
