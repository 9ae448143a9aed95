#pragma once

#include "core/exit_status.h"
#include "cli/session.h"

namespace trovex::cli {

// The commands that run one of the window's operations on one controller, or the converter
// discovery. Each shows what the operation shows and judges its outcome.

ExitStatus runPorts(const Session& session);
ExitStatus runQuery(const Session& session);
ExitStatus runSetAddress(const Session& session);
ExitStatus runOpenDoor(const Session& session);

}  // namespace trovex::cli
