#include "cli/firmware_commands.h"

#include "cli/json_results.h"
#include "firmware/image_load.h"

#include <filesystem>

namespace trovex::cli {

ExitStatus runImage(const Session& session) {
    session.op.answers.file = session.invocation.imageFile;
    session.op.answers.yes = true;  // showing a description is not yet booting it
    const bool loaded = loadImage(session.op, std::filesystem::current_path()).image.has_value();
    session.op.finishLog();
    nlohmann::json result = resultJson("image", loaded, session.op.logLines());
    result["file"] = session.invocation.imageFile;
    session.result(result);
    return loaded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
