/*
 * Loads the firmware image named on the command line and reports the outcome as a JSON result and
 * exit status.
 */
#include "cli/firmware_commands.h"

#include "site/json_results.h"
#include "firmware/image_load.h"

namespace trovex::cli {

ExitStatus runImage(const Session& session) {
    session.op.answers.yes = true;  // showing a description is not yet booting it
    // Only whether an image came back counts; the image itself is dropped.
    const bool loaded = loadImageFrom(session.op, session.invocation.imageFile).has_value();
    session.op.finishLog();
    nlohmann::json result = site::resultJson("image", loaded, session.op.logLines());
    result["file"] = session.invocation.imageFile;
    session.result(result);
    return loaded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
