#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// trovex serve: the site's page on the loopback until a stop from outside; the transfers under
// way finish first.
ExitStatus runServe(const Session& session);

}  // namespace trovex::cli
