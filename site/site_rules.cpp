/*
 * Decides from values alone, with no input or output, what a site's run saves and how it ends.
 * siteSave merges the new scans into the saved ones by port, busUpdateOk judges one bus by its
 * plan and its rows, and siteExitStatus folds the buses' statuses into one. No state is kept
 * between calls.
 */
#include "site/site_rules.h"

#include "site/bus_update_steps.h"

#include <algorithm>

namespace trovex::site {

bool savesAndCompares(bool stopped) { return !stopped; }

SiteSave siteSave(const std::vector<SavedBus>& previous, const std::vector<BusName>& buses,
                  const std::vector<BusScan>& scans) {
    std::vector<SavedBus> file;
    // Entries without a bus are left out here, so the code below can read saved.bus without a
    // check.
    std::copy_if(previous.begin(), previous.end(), std::back_inserter(file),
                 [](const SavedBus& saved) { return saved.bus.has_value(); });
    SiteSave save;
    bool anyCompleted = false;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const BusName& bus = buses[i];
        const BusScan& scan = scans[i];
        // The search runs over the list as it grows, so a port that comes twice in `buses`
        // replaces its entry instead of adding a second.
        const auto entry =
            std::find_if(file.begin(), file.end(), [&](const SavedBus& saved) { return saved.bus->port == bus.port; });
        if (!scan.completedAt) {
            (entry == file.end() ? save.unsaved : save.kept).push_back(bus);
            continue;
        }
        anyCompleted = true;
        SavedBus fresh{bus, scan.found, scannedAtText(*scan.completedAt)};
        if (entry == file.end()) {
            file.push_back(std::move(fresh));
            continue;
        }
        // A run that names no label keeps the one the site was saved with.
        if (!fresh.bus->label) fresh.bus->label = entry->bus->label;
        *entry = std::move(fresh);
    }
    if (anyCompleted) save.buses = std::move(file);
    return save;
}

bool busUpdateOk(const BusUpdate& update, bool updatesAsked) {
    if (!update.found || update.found->empty()) return false;
    const std::size_t planned = plannedCount(update.plan);
    return planned == 0 || !updatesAsked || updatedCount(update.rows) == planned;
}

ExitStatus siteExitStatus(const std::vector<ExitStatus>& buses, bool stopped) {
    // The larger value counts as the worse, so ExitStatus must stay ordered by severity. With no
    // buses, the stop alone decides.
    ExitStatus worst = stopped ? kFailure : kSuccess;
    for (const ExitStatus status : buses) worst = std::max(worst, status);
    return worst;
}

}  // namespace trovex::site
