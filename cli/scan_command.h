#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// The bus scan. Ctrl+C asks it to stop as the second click on the button does: it ends at its
// next test with "Scan breaking!". Succeeds when the scan completed. With --save, a completed
// scan's controllers go to the file; with --compare, the controllers are compared with the file's
// and every change is told: it succeeds when nothing changed. A file to compare with that is not
// a saved scan is bad usage, told before anything is sent.
ExitStatus runBusScan(const Session& session);

}  // namespace trovex::cli
