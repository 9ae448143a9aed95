/*
 * Runs one scan over all buses of a site and carries its outcome into a file and an exit status.
 * runSiteScan first settles what can fail without a bus: the file to compare with is read and the
 * save target checked before startSite. Then scanSite gives one BusScan per bus, in the order of
 * site.buses(), and saveSite writes the completed ones when asked.
 */
#include "cli/site_scan_command.h"

#include "cli/replace_file.h"
#include "cli/scan_file_steps.h"
#include "site/saved_scan.h"
#include "site/site_scan.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

// The scans to compare with, or nothing after a line naming the file and why it is not one.
std::optional<std::vector<site::SavedBus>> readSiteToCompare(const Session& session,
                                                             const std::filesystem::path& path) {
    const std::optional<std::string> text = savedScanFileText(session, path);
    if (!text) return std::nullopt;
    auto saved = site::readSavedSite(*text);
    if (const site::SavedScanError* error = std::get_if<site::SavedScanError>(&saved)) {
        noteNotASavedScan(session, path, *error);
        return std::nullopt;
    }
    return std::get<std::vector<site::SavedBus>>(std::move(saved));
}

// The completed scans in one file; a failure when it could not be written.
ExitStatus saveSite(const Session& session, const std::vector<site::BusName>& buses,
                    const std::vector<site::BusScan>& scans) {
    const std::vector<site::SavedBus> saved = site::completedScans(buses, scans);
    std::string leftOut;
    for (std::size_t i = 0; i < buses.size(); ++i)
        if (scans[i].end.outcome.kind != site::BusOutcome::Kind::Done)
            leftOut += (leftOut.empty() ? "" : ", ") + buses[i].port;
    // saveFile is dereferenced unchecked, so saveSite may be called only when it is set.
    const std::filesystem::path& path = *session.invocation.saveFile;
    // A scan cut short would show every controller it did not reach as gone.
    if (!leftOut.empty()) session.op.note("--save: the scans of " + leftOut + " did not complete and are not saved");
    // With nothing completed, replaceFile is not reached. When only some scans are left out this
    // can still return kSuccess, as runSiteScan counts each bus's own status.
    if (saved.empty()) return kFailure;
    if (const std::optional<std::string> why = replaceFile(path, site::savedSiteText(saved))) {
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
        std::optional<std::vector<site::SavedBus>> saved = readSiteToCompare(session, *invocation.compareFile);
        if (!saved) return kBadUsage;
        comparison = site::SiteComparison{*invocation.compareFile, std::move(*saved)};
    }
    if (!saveTargetUsable(session)) return kBadUsage;
    auto started = startSite(session, setup);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&started)) return *status;
    site::Site& site = *std::get<std::unique_ptr<site::Site>>(started);
    // This check has to wait for startSite, since the number of buses is not settled before then.
    if (comparison && site::holdsOneBusAlone(comparison->saved) && site.buses().size() > 1) {
        session.op.note("--compare: " + invocation.compareFile->string() +
                        " holds the scan of one bus, with no port: compare it with that bus's --port alone");
        return kBadUsage;
    }

    session.announceStop(kStoppingTheScan);
    const std::vector<site::BusScan> scans = site::scanSite(site, comparison);
    // From here a stop gets the general line, as the scan is over and only the saving is left.
    session.announceStop(kStoppingTheCommand);
    ExitStatus status = kSuccess;
    // Taking the maximum relies on a worse ExitStatus having a greater value.
    for (const site::BusScan& scan : scans) status = std::max(status, scan.end.status);
    if (invocation.saveFile) status = std::max(status, saveSite(session, site.buses(), scans));
    return status;
}

}  // namespace trovex::cli
