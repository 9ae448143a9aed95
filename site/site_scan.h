#pragma once

#include "site/bus_events.h"
#include "site/bus_threads.h"
#include "site/saved_scan.h"
#include "site/scan_changes.h"
#include "site/scanned_controller.h"
#include "site/site.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace trovex::site {

// The saved scans a site's scan is compared with, and the file they came from.
struct SiteComparison {
    std::filesystem::path file;
    std::vector<SavedBus> saved;
};

// One bus's part of a site's scan.
struct BusScan {
    std::vector<ScannedController> found;  // what the scan found, complete or not
    // When its scan completed; none when it did not.
    std::optional<std::chrono::system_clock::time_point> completedAt;
    // With a comparison, once its scan completed: what changed since its saved scan.
    std::optional<std::vector<ScanChange>> changes;
    // Its scan's result for scripts, given once every bus has ended; null for a bus a stop kept
    // from starting.
    nlohmann::json result;
    BusEnd end;  // Done only when the scan completed
};

// The controllers saved for `bus`: those saved under its port, or a scan saved alone (it names
// no port); none when the saved scans hold none of it.
const std::vector<ScannedController>* savedFor(const std::vector<SavedBus>& saved, const BusName& bus);

// Whether the saved scans are one bus's, saved alone with no port.
bool holdsOneBusAlone(const std::vector<SavedBus>& saved);

// Every bus of `site` scanned as `scan` scans one, each on its own thread, its controllers given
// to the results as they are known. With `comparison`, each bus whose scan completed is compared
// with its saved scan as it ends; a changed bus ends Done with a failure's status, as a
// comparison that finds a change does. Nothing is told of the changes yet (see reportSiteScan).
std::vector<BusScan> scanSite(Site& site, const std::optional<SiteComparison>& comparison);

// Once every bus has ended: with `comparison` (none after a stop, see site_rules.h), each
// compared bus's changes among its lines, told to `lines`, and as results; then the result of
// each bus's scan, in the buses' order.
void reportSiteScan(Site& site, std::vector<BusScan>& scans, const std::optional<SiteComparison>& comparison,
                    BusEvents& lines);

}  // namespace trovex::site
