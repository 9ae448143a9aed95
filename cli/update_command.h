#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// A batch update: the image loaded as the "Load image" button does, then for each serial number
// in turn the window's update procedure, and a summary of them all. Succeeds only when every
// controller's update did.
ExitStatus runUpdate(const Session& session);

}  // namespace trovex::cli
