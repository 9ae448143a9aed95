#include "cli/run_command.h"

#include "cli/bus_board.h"
#include "cli/bus_update_command.h"
#include "cli/common_option_checks.h"
#include "cli/device_commands.h"
#include "core/exit_status.h"
#include "cli/firmware_commands.h"
#include "cli/interrupt.h"
#include "cli/port_choice.h"
#include "cli/scan_command.h"
#include "cli/serve_command.h"
#include "cli/site_ports_command.h"
#include "cli/site_scan_command.h"
#include "cli/site_update_command.h"
#include "cli/tagged_bus_lines.h"
#include "cli/terminal_size.h"
#include "cli/update_command.h"
#include "cli/usage_refusal.h"
#include "link/tracing_serial.h"
#include "site/line_stream.h"

#include <fstream>
#include <optional>

namespace trovex::cli {
namespace {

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
        case Command::Update:
            return session.invocation.wholeBus ? runBusUpdate(session) : runUpdate(session);
        case Command::Serve:
            return runServe(session);
    }
    return kBadUsage;
}

// The commands that work several buses at once, each bus's lines headed with its name.
ExitStatus runSiteCommand(const Session& session, const site::FacilityOfBus& facilityOf, std::ostream& logStream,
                          bool logIsTerminal, std::ostream* trace) {
    const Console& console = session.console;
    const CommonOptions& common = session.invocation.common;
    // On a terminal every bus has a live line; elsewhere its lines come tagged, one by one.
    TaggedBusLines lines(logStream, console.err);
    std::optional<BusBoard> board;
    if (logIsTerminal) {
        const StandardStream drawnOn = common.json ? StandardStream::Error : StandardStream::Output;
        board.emplace(logStream, console.err, [drawnOn] { return terminalSize(drawnOn); });
    }
    site::BusEvents& events = board ? static_cast<site::BusEvents&>(*board) : lines;
    // Results on the board's terminal too would be drawn over: they go above its live lines.
    std::optional<site::LineStream> resultsAboveTheBoard;
    if (board && common.json && console.outIsTerminal)
        resultsAboveTheBoard.emplace([&](std::string_view line) { board->asideOn(console.out, line); });
    site::SiteSinks sinks(resultsAboveTheBoard ? *resultsAboveTheBoard : console.out, common.json, common.logFile,
                          session.op.text(TextId::logTimeFormat), trace);
    const SiteSetup setup{
        facilityOf ? facilityOf : [&session](const std::string&) -> SerialFacility& { return session.serial; }, events,
        lines, sinks};
    switch (session.invocation.command) {
        case Command::Ports:
            return runSitePorts(session, setup);
        case Command::Scan:
            return runSiteScan(session, setup);
        case Command::Update:
            return runSiteUpdate(session, setup);
        default:
            return kBadUsage;  // the command line takes several buses for these only
    }
}

}  // namespace

int runInvocation(const Invocation& invocation, const Console& console, SerialFacility& platform,
                  const site::FacilityOfBus& facilityOf) {
    if (invocation.listPortCandidates) {
        for (const PortCandidate& candidate : platform.portCandidates()) console.out << candidate.data << '\n';
        return kSuccess;
    }
    // First, so that it is the last to go: a handler that waits for the command's end lets the
    // system end the process only once the trace file is closed too.
    StopRequest stop;
    const StopOnInterrupt interrupts(stop);
    const CommonOptions& common = invocation.common;
    if (const std::optional<std::string> unusable = unusableCommonOption(common, platform)) {
        refuseUsage(console.err, *unusable);
        return kBadUsage;
    }
    std::ofstream traceFile;
    std::optional<TracingSerialFacility> traced;
    if (common.traceFile) {
        traceFile.open(*common.traceFile);
        if (!traceFile) {
            refuseUsage(console.err, "--trace: cannot write " + common.traceFile->string());
            return kBadUsage;
        }
        // Several buses trace each through a facility of its own, its lines tagged with its port.
        if (!common.manyBuses()) traced.emplace(platform, traceFile);
    }
    SerialFacility& serial = traced ? static_cast<SerialFacility&>(*traced) : platform;

    // With --json the standard output carries the results alone.
    std::ostream& logStream = common.json ? console.err : console.out;
    const bool logIsTerminal = common.json ? console.errIsTerminal : console.outIsTerminal;
    ConsoleOperator op({logStream, logIsTerminal, console.err, console.in, console.inIsTerminal}, common.language,
                       common.logFile);
    Session session{invocation, console, op, serial, stop, {}};
    session.announceStop(kStoppingTheCommand);

    op.addLogFileLine(op.text(TextId::startBanner));
    ExitStatus status = kFailure;
    // The page works the site's buses itself.
    if (common.manyBuses() && invocation.command != Command::Serve) {
        status = runSiteCommand(session, facilityOf, logStream, logIsTerminal, common.traceFile ? &traceFile : nullptr);
    } else if (!choosesPortFirst(invocation.command)) {
        status = runCommand(session);
    } else if (const std::optional<std::string> port = choosePort(session)) {
        session.port = *port;
        status = runCommand(session);
    }
    op.finishLog();
    op.addLogFileLine(op.text(TextId::stopBanner));
    // A run that was stopped has not done all it was asked to; the page runs until it is stopped.
    if (status == kSuccess && stop.requested() && invocation.command != Command::Serve) status = kFailure;
    return status;
}

}  // namespace trovex::cli
