#pragma once

#include "cli/command_line.h"
#include "cli/session.h"
#include "site/site.h"
#include "link/serial_facility.h"

namespace trovex::cli {

// Runs the command on the platform's serial ports (traced when --trace asks) and gives the
// exit status. Several buses at once each work through the facility `facilityOf` gives for
// their port: the platform's when none is given.
int runInvocation(const Invocation& invocation, const Console& console, SerialFacility& platform,
                  const site::FacilityOfBus& facilityOf = {});

}  // namespace trovex::cli
