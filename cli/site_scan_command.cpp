#include "cli/site_scan_command.h"

#include "cli/json_results.h"
#include "cli/replace_file.h"
#include "cli/saved_scan.h"
#include "cli/scan_changes.h"
#include "cli/scan_file_steps.h"
#include "scan/bus_scan.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

// The scans to compare with, or nothing after a line naming the file and why it is not one.
std::optional<std::vector<SavedBus>> readSiteToCompare(const Session& session, const std::filesystem::path& path) {
    const std::optional<std::string> text = savedScanFileText(session, path);
    if (!text) return std::nullopt;
    auto saved = readSavedSite(*text);
    if (const SavedScanError* error = std::get_if<SavedScanError>(&saved)) {
        noteNotASavedScan(session, path, *error);
        return std::nullopt;
    }
    return std::get<std::vector<SavedBus>>(std::move(saved));
}

// The controllers saved for `bus`: those saved under its port, or a scan saved alone (it names
// no port); none when the file holds no scan of it.
const std::vector<ScannedController>* savedFor(const std::vector<SavedBus>& saved, const BusName& bus) {
    const auto found = std::find_if(saved.begin(), saved.end(), [&](const SavedBus& candidate) {
        return !candidate.bus || candidate.bus->port == bus.port;
    });
    return found == saved.end() ? nullptr : &found->controllers;
}

bool holdsOneBusAlone(const std::vector<SavedBus>& saved) { return saved.size() == 1 && !saved.front().bus; }

// One bus's scan, its results, and its comparison with `before` when one is asked for.
BusEnd scanOneBus(const Site& site, const BusWork& bus, const std::optional<std::vector<SavedBus>>& before,
                  std::vector<ScannedController>& found) {
    const Session& session = bus.session;
    site.events().busStatus(bus.index, {BusStatus::Phase::Scanning, 0, 0});
    BusSession busSession{bus.name.port};
    OperationContext ctx = session.context(busSession);
    const ScanOutcome outcome = scanBus(ctx, site.bootloaderSeek(bus.index));
    bus.op.finishLog();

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
    } else if (before) {
        const std::filesystem::path& since = *session.invocation.compareFile;
        const std::vector<ScannedController>* saved = savedFor(*before, bus.name);
        if (!saved) bus.op.note("--compare: " + since.string() + " holds no scan of " + bus.name.port);
        const std::vector<ScanChange> changes = compareScans(saved ? *saved : std::vector<ScannedController>{}, found);
        reportChanges(session, since, changes);
        result["changes"] = changes.size();
        if (!changes.empty())
            end = {kFailure, {BusOutcome::Kind::Done, count + ", " + std::to_string(changes.size()) + " changed"}};
    }
    session.result(result);
    return end;
}

// The completed scans in one file; a failure when it could not be written.
ExitStatus saveSite(const Session& session, const std::vector<BusName>& buses, const std::vector<BusEnd>& ends,
                    const std::vector<std::vector<ScannedController>>& found) {
    std::vector<SavedBus> saved;
    std::string leftOut;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        if (ends[i].outcome.kind == BusOutcome::Kind::Done)
            saved.push_back({buses[i], found[i]});
        else
            leftOut += (leftOut.empty() ? "" : ", ") + buses[i].port;
    }
    const std::filesystem::path& path = *session.invocation.saveFile;
    // A scan cut short would show every controller it did not reach as gone.
    if (!leftOut.empty()) session.op.note("--save: the scans of " + leftOut + " did not complete and are not saved");
    if (saved.empty()) return kFailure;
    if (const std::optional<std::string> why = replaceFile(path, savedSiteText(saved))) {
        session.op.note("--save: cannot write " + path.string() + ": " + *why);
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

ExitStatus runSiteScan(const Session& session, const SiteSetup& setup) {
    const Invocation& invocation = session.invocation;
    std::optional<std::vector<SavedBus>> before;
    if (invocation.compareFile) {
        before = readSiteToCompare(session, *invocation.compareFile);
        if (!before) return kBadUsage;
    }
    if (!saveTargetUsable(session)) return kBadUsage;
    auto started = startSite(session, setup);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&started)) return *status;
    Site& site = *std::get<std::unique_ptr<Site>>(started);
    if (before && holdsOneBusAlone(*before) && site.buses().size() > 1) {
        session.op.note("--compare: " + invocation.compareFile->string() +
                        " holds the scan of one bus, with no port: compare it with that bus's --port alone");
        return kBadUsage;
    }

    std::vector<std::vector<ScannedController>> found(site.buses().size());
    session.announceStop(kStoppingTheScan);
    std::vector<BusEnd> ends =
        site.eachBus([&](const BusWork& bus) { return scanOneBus(site, bus, before, found[bus.index]); });
    session.announceStop(kStoppingTheCommand);
    ExitStatus status = worstOf(ends);
    if (invocation.saveFile) status = std::max(status, saveSite(session, site.buses(), ends, found));
    return status;
}

}  // namespace trovex::cli
