#include "cli/firmware_commands.h"

#include "cli/json_results.h"
#include "firmware/image_load.h"

#include <filesystem>

namespace trovex::cli {

ExitStatus runImage(const Session& session) {
    ConsoleWindow& window = session.window;
    window.answers.file = session.invocation.imageFile;
    window.answers.yes = true;  // showing a description is not yet booting it
    btLoadImageClick(window, session.ctx.state, std::filesystem::current_path());
    window.finishLog();
    const bool loaded = !session.ctx.state.stmFirmWare.empty();
    nlohmann::json result = resultJson("image", loaded, window.logLines());
    result["file"] = session.invocation.imageFile;
    session.result(result);
    return loaded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
