/*
 * Scans the buses of a site side by side and turns each outcome into results for scripts and an
 * end. scanSite gives each bus its own element of one vector; scanOneBus fills the controllers
 * there, sends them one by one and then the bus's summary. The ends are copied in once eachBus has
 * returned, and completedScans reads them to choose the buses worth keeping.
 */
#include "site/site_scan.h"

#include "scan/bus_scan.h"
#include "site/change_report.h"
#include "site/json_results.h"
#include "site/scan_changes.h"

#include <algorithm>
#include <string>

namespace trovex::site {
namespace {

// One bus's scan, its results, and its comparison with the saved scans when one is asked for.
BusEnd scanOneBus(const Site& site, const BusWork& bus, const std::optional<SiteComparison>& comparison,
                  std::vector<ScannedController>& found) {
    const StepSession& session = bus.session;
    site.events().busStatus(bus.index, {BusStatus::Phase::Scanning, 0, 0});
    BusSession busSession{bus.name.port};
    OperationContext ctx = session.context(busSession);
    const ScanOutcome outcome = scanBus(ctx, site.bootloaderSeek(bus.index));
    // Closes the log's open line first, so that the lines copied into the summary below are final.
    bus.op.finishLog();

    // Runs before completion is looked at, so a scan cut short still gives the controllers it
    // reached.
    for (const FoundDevice& device : outcome.found) {
        found.push_back(scannedController(device));
        session.result({{"command", "scan"}, {"controller", scannedControllerJson(found.back())}});
    }
    nlohmann::json result = resultJson("scan", outcome.completed, bus.op.logLines());
    result["found"] = outcome.found.size();
    const std::string count = std::to_string(found.size()) + " found";
    BusEnd end{kSuccess, {BusOutcome::Kind::Done, count}};
    if (!outcome.completed) {
        end = {kFailure,
               {session.stop.requested() ? BusOutcome::Kind::Stopped : BusOutcome::Kind::Failed,
                "the scan did not complete"}};
    } else if (comparison) {
        const std::vector<ScannedController>* saved = savedFor(comparison->saved, bus.name);
        if (!saved) bus.op.note("--compare: " + comparison->file.string() + " holds no scan of " + bus.name.port);
        // A bus with no saved scan is compared with an empty list, after the note above, and not
        // passed over.
        const std::vector<ScanChange> changes = compareScans(saved ? *saved : std::vector<ScannedController>{}, found);
        reportChanges(session, comparison->file, changes);
        // Set only when a comparison was made: a summary without "changes" means none took place,
        // while 0 means nothing differed.
        result["changes"] = changes.size();
        if (!changes.empty())
            end = {kFailure, {BusOutcome::Kind::Done, count + ", " + std::to_string(changes.size()) + " changed"}};
    }
    session.result(result);
    return end;
}

}  // namespace

const std::vector<ScannedController>* savedFor(const std::vector<SavedBus>& saved, const BusName& bus) {
    // The first match wins, and an entry without a bus matches whatever port is asked for. The
    // pointer returned leads into `saved`, so it holds only while that vector lives unchanged.
    const auto found = std::find_if(saved.begin(), saved.end(), [&](const SavedBus& candidate) {
        return !candidate.bus || candidate.bus->port == bus.port;
    });
    return found == saved.end() ? nullptr : &found->controllers;
}

bool holdsOneBusAlone(const std::vector<SavedBus>& saved) { return saved.size() == 1 && !saved.front().bus; }

std::vector<BusScan> scanSite(Site& site, const std::optional<SiteComparison>& comparison) {
    // Sized before the threads start and not resized while they run, since each writes through a
    // reference to its own element.
    std::vector<BusScan> scans(site.buses().size());
    const std::vector<BusEnd> ends = site.eachBus(
        [&](const BusWork& bus) { return scanOneBus(site, bus, comparison, scans[bus.index].found); });
    for (std::size_t i = 0; i < scans.size(); ++i) scans[i].end = ends[i];
    return scans;
}

std::vector<SavedBus> completedScans(const std::vector<BusName>& buses, const std::vector<BusScan>& scans) {
    std::vector<SavedBus> saved;
    // Tests the kind and not the status: a bus whose comparison found changes ends Done with
    // kFailure, and its scan is still complete.
    for (std::size_t i = 0; i < buses.size(); ++i)
        if (scans[i].end.outcome.kind == BusOutcome::Kind::Done) saved.push_back({buses[i], scans[i].found});
    return saved;
}

}  // namespace trovex::site
