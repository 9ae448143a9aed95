#include "site/site_scan.h"

#include "scan/bus_scan.h"
#include "site/change_report.h"
#include "site/json_results.h"

#include <algorithm>
#include <string>

namespace trovex::site {
namespace {

// One bus's scan, its results, and its changes since its saved scan when a comparison is asked for.
BusEnd scanOneBus(const Site& site, const BusWork& bus, const std::optional<SiteComparison>& comparison,
                  BusScan& scan) {
    const StepSession& session = bus.session;
    site.events().busStatus(bus.index, {BusStatus::Phase::Scanning, 0, 0});
    BusSession busSession{bus.name.port};
    OperationContext ctx = session.context(busSession);
    const ScanOutcome outcome = scanBus(ctx, site.bootloaderSeek(bus.index));
    bus.op.finishLog();

    for (const FoundDevice& device : outcome.found) {
        scan.found.push_back(scannedController(device));
        session.result({{"command", "scan"}, {"controller", scannedControllerJson(scan.found.back())}});
    }
    scan.result = resultJson("scan", outcome.completed, bus.op.logLines());
    scan.result["found"] = outcome.found.size();
    if (!outcome.completed) {
        return {kFailure,
                {session.stop.requested() ? BusOutcome::Kind::Stopped : BusOutcome::Kind::Failed,
                 "the scan did not complete"}};
    }
    scan.completedAt = std::chrono::system_clock::now();
    const std::string count = std::to_string(scan.found.size()) + " found";
    if (!comparison) return {kSuccess, {BusOutcome::Kind::Done, count}};
    const std::vector<ScannedController>* saved = savedFor(comparison->saved, bus.name);
    scan.changes = compareScans(saved ? *saved : std::vector<ScannedController>{}, scan.found);
    if (scan.changes->empty()) return {kSuccess, {BusOutcome::Kind::Done, count}};
    return {kFailure, {BusOutcome::Kind::Done, count + ", " + std::to_string(scan.changes->size()) + " changed"}};
}

}  // namespace

const std::vector<ScannedController>* savedFor(const std::vector<SavedBus>& saved, const BusName& bus) {
    const auto found = std::find_if(saved.begin(), saved.end(), [&](const SavedBus& candidate) {
        return !candidate.bus || candidate.bus->port == bus.port;
    });
    return found == saved.end() ? nullptr : &found->controllers;
}

bool holdsOneBusAlone(const std::vector<SavedBus>& saved) { return saved.size() == 1 && !saved.front().bus; }

std::vector<BusScan> scanSite(Site& site, const std::optional<SiteComparison>& comparison) {
    std::vector<BusScan> scans(site.buses().size());
    const std::vector<BusEnd> ends =
        site.eachBus([&](const BusWork& bus) { return scanOneBus(site, bus, comparison, scans[bus.index]); });
    for (std::size_t i = 0; i < scans.size(); ++i) scans[i].end = ends[i];
    return scans;
}

void reportSiteScan(Site& site, std::vector<BusScan>& scans, const std::optional<SiteComparison>& comparison,
                    BusEvents& lines) {
    site.afterPhase(lines, [&](const BusWork& bus) {
        BusScan& scan = scans[bus.index];
        if (comparison && scan.changes) {
            if (!savedFor(comparison->saved, bus.name))
                bus.op.note("--compare: " + comparison->file.string() + " holds no scan of " + bus.name.port);
            reportChanges(bus.session, comparison->file, *scan.changes);
            scan.result["changes"] = scan.changes->size();
        }
        if (!scan.result.is_null()) bus.session.result(scan.result);
    });
}

}  // namespace trovex::site
