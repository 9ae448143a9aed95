#include "cli/scan_command.h"

#include "cli/console_bootloader_seek.h"
#include "cli/port_choice.h"
#include "cli/replace_file.h"
#include "cli/scan_file_steps.h"
#include "scan/bus_scan.h"
#include "site/change_report.h"
#include "site/json_results.h"
#include "site/saved_scan.h"
#include "site/scan_changes.h"
#include "site/site_rules.h"
#include "site/site_scan.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// What --save writes: the scan alone, or, when the file holds a site's scans, the site with this
// bus's scan in the place of its port, so that the other buses' are not lost.
std::string savedText(const std::filesystem::path& path, const std::string& port,
                      const std::vector<site::ScannedController>& found) {
    const std::optional<std::vector<site::SavedBus>> previous = scansSavedIn(path);
    if (!previous || site::holdsOneBusAlone(*previous)) return site::savedScanText(found);
    site::BusScan scan;
    scan.found = found;
    scan.completedAt = std::chrono::system_clock::now();
    return site::savedSiteText(site::siteSave(*previous, {{port, std::nullopt}}, {scan}).buses);
}

// What a completed scan comes to with --save and --compare: a failure when the file could not be
// written or something changed.
ExitStatus saveAndCompare(const Session& session, const std::string& port,
                          const std::vector<site::ScannedController>& found,
                          const std::vector<site::ScannedController>* before, nlohmann::json& result) {
    const Invocation& invocation = session.invocation;
    ExitStatus status = kSuccess;
    if (invocation.saveFile) {
        const std::filesystem::path& path = *invocation.saveFile;
        if (const std::optional<std::string> why = replaceFile(path, savedText(path, port, found))) {
            session.op.note("--save: cannot write " + path.string() + ": " + *why);
            status = kFailure;
        }
    }
    if (before) {
        const std::vector<site::ScanChange> changes = site::compareScans(*before, found);
        site::reportChanges(session.steps(), *invocation.compareFile, changes);
        result["changes"] = changes.size();
        if (!changes.empty()) status = kFailure;
    }
    return status;
}

}  // namespace

ExitStatus runBusScan(const Session& session) {
    const Invocation& invocation = session.invocation;
    std::optional<std::vector<site::SavedBus>> saved;
    if (invocation.compareFile) {
        saved = readScansToCompare(session, *invocation.compareFile);
        if (!saved) return kBadUsage;
    }
    if (!saveTargetUsable(session)) return kBadUsage;
    const std::optional<std::string> port = choosePort(session);
    if (!port) return kFailure;
    // A site's saved scans hold this bus's under its port.
    const std::vector<site::ScannedController>* before =
        saved ? site::savedFor(*saved, {*port, std::nullopt}) : nullptr;
    if (saved && !before) {
        session.op.note("--compare: " + invocation.compareFile->string() + " holds no scan of " + *port);
        return kBadUsage;
    }

    BusSession bus{*port};
    OperationContext ctx = session.context(bus);
    session.announceStop(kStoppingTheScan);
    const ScanOutcome outcome = scanBus(ctx, consoleBootloaderSeek(session));
    session.announceStop(kStoppingTheCommand);
    session.op.finishLog();

    std::vector<site::ScannedController> found;
    for (const FoundDevice& device : outcome.found) {
        found.push_back(site::scannedController(device));
        session.result({{"command", "scan"}, {"controller", site::scannedControllerJson(found.back())}});
    }
    nlohmann::json result = site::resultJson("scan", outcome.completed, session.op.logLines());
    result["found"] = outcome.found.size();
    ExitStatus status = kFailure;
    if (outcome.completed) {
        status = saveAndCompare(session, *port, found, before, result);
    } else if (invocation.saveFile || before) {
        // A scan cut short would show every controller it did not reach as gone.
        session.op.note("the scan did not complete: nothing saved or compared");
    }
    session.result(result);
    return status;
}

}  // namespace trovex::cli
