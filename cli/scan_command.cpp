/*
 * Scans one bus, gives each controller found as a result and then a closing summary, and on
 * request saves the list or compares it with an earlier one. The files are checked first, then the
 * port is chosen, then the bus is scanned, so an unusable file ends the command before a port is
 * opened for it. The earlier list stays in memory through the scan and is compared only if the
 * scan completes.
 */
#include "cli/scan_command.h"

#include "cli/console_bootloader_seek.h"
#include "site/json_results.h"
#include "cli/port_choice.h"
#include "cli/replace_file.h"
#include "site/saved_scan.h"
#include "site/scan_changes.h"
#include "cli/scan_file_steps.h"
#include "site/change_report.h"
#include "scan/bus_scan.h"

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

// The scan to compare with, or nothing after a line naming the file and why it is not one.
std::optional<std::vector<site::ScannedController>> readScanToCompare(const Session& session,
                                                                const std::filesystem::path& path) {
    const std::optional<std::string> text = savedScanFileText(session, path);
    if (!text) return std::nullopt;
    auto saved = site::readSavedScan(*text);
    if (const site::SavedScanError* error = std::get_if<site::SavedScanError>(&saved)) {
        noteNotASavedScan(session, path, *error);
        return std::nullopt;
    }
    // Moved out of the variant, so the list is not copied.
    return std::get<std::vector<site::ScannedController>>(std::move(saved));
}

// What a completed scan comes to with --save and --compare: a failure when the file could not be
// written or something changed.
ExitStatus saveAndCompare(const Session& session, const std::vector<site::ScannedController>& found,
                          const std::optional<std::vector<site::ScannedController>>& before, nlohmann::json& result) {
    const Invocation& invocation = session.invocation;
    ExitStatus status = kSuccess;
    if (invocation.saveFile) {
        // replaceFile gives a reason only when it fails. The failure is kept in the status and the
        // comparison below still runs, so one run can tell of both.
        if (const std::optional<std::string> why = replaceFile(*invocation.saveFile, site::savedScanText(found))) {
            session.op.note("--save: cannot write " + invocation.saveFile->string() + ": " + *why);
            status = kFailure;
        }
    }
    if (before) {
        const std::vector<site::ScanChange> changes = site::compareScans(*before, found);
        site::reportChanges(session.steps(), *invocation.compareFile, changes);
        // Present only when a comparison was made: no differences give 0, while two differences
        // give 2 and turn the status into a failure even if the save went well.
        result["changes"] = changes.size();
        if (!changes.empty()) status = kFailure;
    }
    return status;
}

}  // namespace

ExitStatus runBusScan(const Session& session) {
    const Invocation& invocation = session.invocation;
    std::optional<std::vector<site::ScannedController>> before;
    if (invocation.compareFile) {
        // Read before the scan is saved, so --save and --compare may name the same file: the old
        // list is already in memory when the new one replaces it.
        before = readScanToCompare(session, *invocation.compareFile);
        if (!before) return kBadUsage;
    }
    if (!saveTargetUsable(session)) return kBadUsage;
    const std::optional<std::string> port = choosePort(session);
    if (!port) return kFailure;

    BusSession bus{*port};
    OperationContext ctx = session.context(bus);
    // The stop message is set before the scan starts, since a stop may come at any moment, and
    // goes back to the command's own once the scan has returned.
    session.announceStop(kStoppingTheScan);
    const ScanOutcome outcome = scanBus(ctx, consoleBootloaderSeek(session));
    session.announceStop(kStoppingTheCommand);
    session.op.finishLog();

    std::vector<site::ScannedController> found;
    // Runs for a scan cut short as well, so the controllers reached by then are still given as
    // results.
    for (const FoundDevice& device : outcome.found) {
        found.push_back(site::scannedController(device));
        session.result({{"command", "scan"}, {"controller", site::scannedControllerJson(found.back())}});
    }
    nlohmann::json result = site::resultJson("scan", outcome.completed, session.op.logLines());
    result["found"] = outcome.found.size();
    // Stays a failure unless the scan completed; only then can saving and comparing decide the
    // status.
    ExitStatus status = kFailure;
    if (outcome.completed) {
        status = saveAndCompare(session, found, before, result);
    } else if (invocation.saveFile || before) {
        // A scan cut short would show every controller it did not reach as gone.
        session.op.note("the scan did not complete: nothing saved or compared");
    }
    session.result(result);
    return status;
}

}  // namespace trovex::cli
