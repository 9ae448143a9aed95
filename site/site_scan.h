#pragma once

#include "site/bus_threads.h"
#include "site/saved_scan.h"
#include "site/scanned_controller.h"
#include "site/site.h"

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
    BusEnd end;                            // Done only when the scan completed
};

// The controllers saved for `bus`: those saved under its port, or a scan saved alone (it names
// no port); none when the saved scans hold none of it.
const std::vector<ScannedController>* savedFor(const std::vector<SavedBus>& saved, const BusName& bus);

// Whether the saved scans are one bus's, saved alone with no port.
bool holdsOneBusAlone(const std::vector<SavedBus>& saved);

// Every bus of `site` scanned as `scan` scans one, each on its own thread, its controllers given
// to the results as they are known. With `comparison`, each bus whose scan completed is compared
// with its saved scan and its changes told among its lines. A changed bus ends Done with a
// failure's status, as a comparison that finds a change does.
std::vector<BusScan> scanSite(Site& site, const std::optional<SiteComparison>& comparison);

// The completed scans of `scans`, under their buses, as a saved site keeps them.
std::vector<SavedBus> completedScans(const std::vector<BusName>& buses, const std::vector<BusScan>& scans);

}  // namespace trovex::site
