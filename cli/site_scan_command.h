#pragma once

#include "core/exit_status.h"
#include "cli/session.h"
#include "cli/site_start.h"

namespace trovex::cli {

// `scan` over several buses at once: each bus scanned as `scan` scans one, on its own thread.
// With --save, the completed scans go to one file, each under its port; with --compare, each bus
// is compared with the scan saved under its port (a file holding one bus's scan, with no port,
// only when the site is one bus). The exit status is the worst of the buses'.
ExitStatus runSiteScan(const Session& session, const SiteSetup& setup);

}  // namespace trovex::cli
