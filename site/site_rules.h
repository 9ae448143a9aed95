#pragma once

#include "core/exit_status.h"
#include "site/bus_name.h"
#include "site/saved_scan.h"
#include "site/site_scan.h"
#include "site/site_update.h"

#include <vector>

namespace trovex::site {

// The rules of a site, stated once for every front end that drives the engine (the console, the
// page): what a stop does, what a save keeps, when a bus is ok, and the site's exit status.

// Whether a run saves and compares once its buses have ended: not after a stop. A scan the stop
// cut short would show every controller it did not reach as gone, and the buses it did not cut
// would make half a site.
bool savesAndCompares(bool stopped);

// What a saved site becomes after a scan of `buses` that no stop came to.
struct SiteSave {
    // The file's buses: those `previous` held (each under its port), a bus whose scan completed in
    // the place of its port or after them, stamped with when. Empty when no scan completed: the
    // file stays as it is.
    std::vector<SavedBus> buses;
    std::vector<BusName> kept;     // did not complete: the scan saved before stays, with its time
    std::vector<BusName> unsaved;  // did not complete, with no scan saved before
};
// `previous` is what the file to be replaced holds; a scan saved alone there names no port and
// has no place among a site's.
SiteSave siteSave(const std::vector<SavedBus>& previous, const std::vector<BusName>& buses,
                  const std::vector<BusScan>& scans);

// Whether a bus of `update --all` did what it was asked: its scan completed and found
// controllers, and every planned controller was updated. A plan that needs nothing, or one only
// shown (`updatesAsked` false: --dry-run), asks for no update.
bool busUpdateOk(const BusUpdate& update, bool updatesAsked);

// The exit status of a site: the worst of its buses', and at least a failure after a stop, which
// leaves work undone.
ExitStatus siteExitStatus(const std::vector<ExitStatus>& buses, bool stopped);

}  // namespace trovex::site
