#pragma once

#include "site/scan_changes.h"
#include "site/step_session.h"

#include <filesystem>
#include <vector>

namespace trovex::site {

// The changes since the scan saved in `since`: one line each between the log's lines, or one
// saying nothing changed, and one result each for scripts.
void reportChanges(const StepSession& session, const std::filesystem::path& since,
                   const std::vector<ScanChange>& changes);

}  // namespace trovex::site
