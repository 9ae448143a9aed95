#include "cli/run_command.h"

#include "cli/device_commands.h"
#include "cli/exit_status.h"
#include "cli/firmware_commands.h"
#include "cli/scan_command.h"
#include "core/shared_state.h"
#include "link/converter_discovery.h"
#include "link/tracing_serial.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace trovex::cli {
namespace {

// The port a command talks through: --port, else the first one converter discovery lists,
// found with the discovery's own lines kept out of the command's.
bool choosePort(const CommonOptions& common, const Console& console, ConsoleWindow& window, SerialFacility& serial) {
    if (common.port) {
        window.usePort(*common.port);
        return true;
    }
    std::ostringstream discarded;
    ConsoleWindow discoveryWindow({discarded, false, discarded, console.in, false}, common.language, std::nullopt);
    SharedState discoveryState;
    OperationContext discovery{discoveryWindow, serial, discoveryState};
    rescanConverters(discovery, false);
    if (discoveryWindow.portCount() == 0) {
        window.note(window.text(IDS_97) + " Name the port with --port.");
        return false;
    }
    window.usePort(discoveryWindow.portName());
    window.note("port " + discoveryWindow.portName() + ", the first converter discovery lists");
    return true;
}

ExitStatus runCommand(const Session& session) {
    switch (session.invocation.command) {
        case Command::Ports:
            return runPorts(session);
        case Command::Query:
            return runQuery(session);
        case Command::SetAddress:
            return runSetAddress(session);
        case Command::OpenDoor:
            return runOpenDoor(session);
        case Command::Scan:
            return runBusScan(session);
        case Command::Image:
            return runImage(session);
    }
    return kBadUsage;
}

}  // namespace

int runInvocation(const Invocation& invocation, const Console& console, SerialFacility& platform) {
    const CommonOptions& common = invocation.common;
    std::ofstream traceFile;
    std::optional<TracingSerialFacility> traced;
    if (common.traceFile) {
        traceFile.open(*common.traceFile);
        if (!traceFile) {
            console.err << "trovex: --trace: cannot write " << common.traceFile->string() << '\n';
            return kBadUsage;
        }
        traced.emplace(platform, traceFile);
    }
    SerialFacility& serial = traced ? static_cast<SerialFacility&>(*traced) : platform;

    // With --json the standard output carries the results alone.
    std::ostream& logStream = common.json ? console.err : console.out;
    const bool logIsTerminal = common.json ? console.errIsTerminal : console.outIsTerminal;
    ConsoleWindow window({logStream, logIsTerminal, console.err, console.in, console.inIsTerminal}, common.language,
                         common.logFile);
    SharedState state;
    OperationContext ctx{window, serial, state};
    const Session session{invocation, console, window, ctx};

    window.WriteLog(window.text(IDS_120));
    ExitStatus status = kFailure;
    if (!usesPort(invocation.command) || choosePort(common, console, window, serial)) status = runCommand(session);
    window.finishLog();
    window.WriteLog(window.text(IDS_119));
    return status;
}

}  // namespace trovex::cli
