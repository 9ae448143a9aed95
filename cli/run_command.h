#pragma once

#include "cli/command_line.h"
#include "cli/session.h"
#include "link/serial_facility.h"

namespace trovex::cli {

// Runs the command on the platform's serial ports (traced when --trace asks) and gives the
// exit status.
int runInvocation(const Invocation& invocation, const Console& console, SerialFacility& platform);

}  // namespace trovex::cli
