#include "cli/port_choice.h"

#include "core/shared_state.h"
#include "link/converter_discovery.h"

#include <sstream>

namespace trovex::cli {

bool choosePort(const Session& session) {
    const CommonOptions& common = session.invocation.common;
    ConsoleWindow& window = session.window;
    if (common.port) {
        window.usePort(*common.port);
        return true;
    }
    // Discovery's own lines are not the command's.
    std::ostringstream discarded;
    ConsoleWindow discoveryWindow({discarded, false, discarded, session.console.in, false}, common.language,
                                  std::nullopt);
    SharedState discoveryState;
    OperationContext discovery{discoveryWindow, session.ctx.serial, discoveryState};
    rescanConverters(discovery, false);
    if (discoveryWindow.portCount() == 0) {
        window.note(window.text(IDS_97) + " Name the port with --port.");
        return false;
    }
    window.usePort(discoveryWindow.portName());
    window.note("port " + discoveryWindow.portName() + ", the first converter discovery lists");
    return true;
}

}  // namespace trovex::cli
