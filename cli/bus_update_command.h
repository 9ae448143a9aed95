#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// The update of a whole bus: the image loaded as "Load image" does, the bus scanned as `scan`
// does, the plan shown, one question, then each planned controller updated in turn with the
// update's own procedure, and a summary of every controller the scan found. Succeeds only when
// every planned controller was updated and its new firmware answered, or nothing needed the
// image. Ctrl+C stops between controllers, never inside an update; a refused image is bad usage.
ExitStatus runBusUpdate(const Session& session);

}  // namespace trovex::cli
