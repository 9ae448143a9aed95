/*
 * Loads the image and then chooses the port, stopping at the first that fails.
 */
#include "cli/update_start.h"

#include "cli/port_choice.h"
#include "firmware/image_load.h"

#include <optional>
#include <utility>

namespace trovex::cli {

std::variant<UpdateStart, ExitStatus> startUpdate(const Session& session, ExitStatus imageNotLoaded) {
    std::optional<LoadedImage> image = loadImageFrom(session.op, session.invocation.imageFile);
    // Comes before the check so that the log is finished after a failed load too.
    session.op.finishLog();
    if (!image) return imageNotLoaded;
    // The port is looked for only once there is an image to send.
    std::optional<std::string> port = choosePort(session);
    if (!port) return kFailure;
    return UpdateStart{std::move(*image), std::move(*port)};
}

}  // namespace trovex::cli
