#pragma once

#include "cli/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// The bus scan. Ctrl+C asks it to stop as the second click on the button does: it ends at its
// next test with "Scan breaking!". Succeeds when the scan completed.
ExitStatus runBusScan(const Session& session);

}  // namespace trovex::cli
