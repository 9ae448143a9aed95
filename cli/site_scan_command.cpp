#include "cli/site_scan_command.h"

#include "cli/interrupt.h"
#include "cli/replace_file.h"
#include "cli/scan_file_steps.h"
#include "site/saved_scan.h"
#include "site/site_rules.h"
#include "site/site_scan.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

std::string portsOf(const std::vector<site::BusName>& buses) {
    std::string ports;
    for (const site::BusName& bus : buses) ports += (ports.empty() ? "" : ", ") + bus.port;
    return ports;
}

// The saved site after its buses' scans, keeping the scan saved before of each bus whose scan did
// not complete; a failure when no scan completed or the file could not be written.
ExitStatus saveSite(const Session& session, const std::vector<site::BusName>& buses,
                    const std::vector<site::BusScan>& scans) {
    const std::filesystem::path& path = *session.invocation.saveFile;
    const site::SiteSave save =
        site::siteSave(scansSavedIn(path).value_or(std::vector<site::SavedBus>{}), buses, scans);
    if (!save.kept.empty())
        session.op.note("--save: the scans of " + portsOf(save.kept) +
                        " did not complete: the scans saved before are kept");
    // A scan cut short would show every controller it did not reach as gone.
    if (!save.unsaved.empty())
        session.op.note("--save: the scans of " + portsOf(save.unsaved) + " did not complete and are not saved");
    if (save.buses.empty()) return kFailure;
    if (const std::optional<std::string> why = replaceFile(path, site::savedSiteText(save.buses))) {
        session.op.note("--save: cannot write " + path.string() + ": " + *why);
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

ExitStatus runSiteScan(const Session& session, const SiteSetup& setup) {
    const Invocation& invocation = session.invocation;
    std::optional<site::SiteComparison> comparison;
    if (invocation.compareFile) {
        std::optional<std::vector<site::SavedBus>> saved = readScansToCompare(session, *invocation.compareFile);
        if (!saved) return kBadUsage;
        comparison = site::SiteComparison{*invocation.compareFile, std::move(*saved)};
    }
    if (!saveTargetUsable(session)) return kBadUsage;
    auto started = startSite(session, setup);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&started)) return *status;
    site::Site& site = *std::get<std::unique_ptr<site::Site>>(started);
    if (comparison && site::holdsOneBusAlone(comparison->saved) && site.buses().size() > 1) {
        session.op.note("--compare: " + invocation.compareFile->string() +
                        " holds the scan of one bus, with no port: compare it with that bus's --port alone");
        return kBadUsage;
    }

    session.announceStop(kStoppingTheScan);
    std::vector<site::BusScan> scans = site::scanSite(site, comparison);
    session.announceStop(kStoppingTheCommand);
    const bool stopped = session.stop.requested();
    const bool savesAndCompares = site::savesAndCompares(stopped);
    site::reportSiteScan(site, scans, savesAndCompares ? comparison : std::nullopt, setup.linesAfterPhase);

    std::vector<ExitStatus> statuses;
    for (const site::BusScan& scan : scans) statuses.push_back(scan.end.status);
    if (!savesAndCompares && (invocation.saveFile || comparison))
        session.op.note("stopped by " + std::string(interruptName()) + ": nothing saved or compared");
    else if (invocation.saveFile)
        statuses.push_back(saveSite(session, site.buses(), scans));
    return site::siteExitStatus(statuses, stopped);
}

}  // namespace trovex::cli
