/*
 * Takes a site through a batch update in three calls that share one vector of BusUpdate, an
 * element for each bus. scanForUpdate fills what was found and the end, planSiteUpdate adds the
 * plan, and updateSite adds the rows and sets the end anew. They must run in that order, since
 * each reads what the one before it left. Scanning and updating go through eachBus, where a bus
 * touches only its own element; planning is a plain loop on the caller's thread.
 */
#include "site/site_update.h"

#include "site/batch_stop.h"
#include "site/bus_update_steps.h"
#include "site/json_results.h"
#include "site/version_text.h"

#include <algorithm>

namespace trovex::site {
namespace {

BusEnd scanPhase(const Site& site, const BusWork& bus, BusUpdate& update) {
    site.events().busStatus(bus.index, {BusStatus::Phase::Scanning, 0, 0});
    update.found = scanTheBus(bus.session, bus.name.port, site.bootloaderSeek(bus.index), update.result);
    // No value means an incomplete scan, which planSiteUpdate passes by. An empty list, handled
    // below, is a completed scan that still ends the bus with a failure.
    if (!update.found) {
        bus.op.note("the scan did not complete: nothing is planned");
        const bool stopped = bus.session.stop.requested();
        return {kFailure,
                {stopped ? BusOutcome::Kind::Stopped : BusOutcome::Kind::Failed, "the scan did not complete"}};
    }
    if (update.found->empty()) {
        // An empty bus is not one that needs nothing: the wrong port, or the bus is down.
        bus.op.note("No controller found on " + bus.name.port + ".");
        return {kFailure, {BusOutcome::Kind::Failed, "no controller found"}};
    }
    return {kSuccess, {BusOutcome::Kind::Done, std::to_string(update.found->size()) + " found"}};
}

BusEnd updatePhase(const Site& site, const BusWork& bus, const LoadedImage& image, const std::string& newVersion,
                   BusUpdate& update) {
    const std::size_t planned = plannedCount(update.plan);
    site.events().busStatus(bus.index, {BusStatus::Phase::Updating, 0, planned});
    update.rows = updatePlanned(bus.session, image, bus.name.port, update.plan, newVersion);
    const auto updated = static_cast<std::size_t>(
        std::count_if(update.rows.begin(), update.rows.end(), [](const UpdateRow& row) { return row.succeeded; }));
    update.result["updated"] = updated;
    const std::string text = std::to_string(updated) + " of " + std::to_string(planned) + " updated";
    // A plan that needs nothing comes out here as Done, with 0 of 0 updated. With 3 of 4 updated
    // the code goes on to tell a stop from a failure.
    if (updated == planned) return {kSuccess, {BusOutcome::Kind::Done, text}};
    // Reads the rows and not the stop request: a stop that came too late to hold back a controller
    // does not make the bus Stopped.
    const bool stopped = std::any_of(update.rows.begin(), update.rows.end(),
                                     [](const UpdateRow& row) { return row.result == kStoppedResult; });
    if (stopped) return {kFailure, {BusOutcome::Kind::Stopped, "stopped: " + text}};
    return {kFailure, {BusOutcome::Kind::Failed, text}};
}

}  // namespace

std::vector<BusUpdate> scanForUpdate(Site& site) {
    // One element per bus from the start, so the references the threads hold stay valid.
    std::vector<BusUpdate> updates(site.buses().size());
    const std::vector<BusEnd> ends =
        site.eachBus([&](const BusWork& bus) { return scanPhase(site, bus, updates[bus.index]); });
    for (std::size_t i = 0; i < updates.size(); ++i) updates[i].end = ends[i];
    return updates;
}

void planSiteUpdate(Site& site, std::vector<BusUpdate>& updates, const ImageDescription& image, bool allowDowngrade) {
    const std::string newVersion = versionText(image.versionMajor, image.versionMinor);
    for (std::size_t i = 0; i < updates.size(); ++i) {
        BusUpdate& update = updates[i];
        // Only an incomplete scan is skipped. An empty bus has a value and gets a plan too, but
        // keeps its failed end.
        if (!update.found) continue;
        update.plan = planBusUpdate(*update.found, image, allowDowngrade);
        for (const PlanRow& row : update.plan) site.result(i, planRowJson(row, newVersion));
        update.result["planned"] = plannedCount(update.plan);
    }
}

void updateSite(Site& site, std::vector<BusUpdate>& updates, const LoadedImage& image) {
    const ImageDescription& description = image.description;
    const std::string newVersion = versionText(description.versionMajor, description.versionMinor);
    const std::vector<BusEnd> ends = site.eachBus([&](const BusWork& bus) {
        BusUpdate& update = updates[bus.index];
        // Hands the scan's end back unchanged, because the loop after eachBus overwrites every
        // bus's end with what was returned here.
        if (update.end.status != kSuccess) return update.end;
        return updatePhase(site, bus, image, newVersion, update);
    });
    for (std::size_t i = 0; i < updates.size(); ++i) updates[i].end = ends[i];
}

}  // namespace trovex::site
