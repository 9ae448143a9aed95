#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// The commands on firmware images.

// Loads the image as the "Load image" button does, without the question, and shows its
// description; a refused or unreadable file gets its error box.
ExitStatus runImage(const Session& session);

}  // namespace trovex::cli
