#pragma once

#include "core/exit_status.h"
#include "cli/session.h"
#include "cli/site_start.h"

namespace trovex::cli {

// `ports` over several named ports at once: each probed for a converter on its own thread, its
// verdict line headed with its bus. Succeeds when every port leads to a converter.
ExitStatus runSitePorts(const Session& session, const SiteSetup& setup);

}  // namespace trovex::cli
