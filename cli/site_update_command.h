#pragma once

#include "core/exit_status.h"
#include "cli/session.h"
#include "cli/site_start.h"

namespace trovex::cli {

// `update --all` over several buses at once: the image loaded once, every bus scanned on its own
// thread, one plan for the site with each bus's port, one question, then each bus's planned
// controllers updated in turn on its own thread, and one summary grouped by bus. Ctrl+C stops
// every bus after the controller it is updating. The exit status is the worst of the buses'.
ExitStatus runSiteUpdate(const Session& session, const SiteSetup& setup);

}  // namespace trovex::cli
