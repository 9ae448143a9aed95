#pragma once

#include "core/exit_status.h"
#include "cli/session.h"
#include "firmware/loaded_image.h"

#include <string>
#include <variant>

namespace trovex::cli {

// What an update command works with once it has started.
struct UpdateStart {
    LoadedImage image;
    std::string port;
};

// The start both update commands share: the image --image names, loaded as the window loads a
// chosen file (the question whether to use it answered as the operator's answers say), then
// the port. When either fails, after its lines, the exit status instead: `imageNotLoaded`, or
// kFailure when no port is found.
std::variant<UpdateStart, ExitStatus> startUpdate(const Session& session, ExitStatus imageNotLoaded);

}  // namespace trovex::cli
