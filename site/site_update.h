#pragma once

#include "firmware/image_reader.h"
#include "firmware/loaded_image.h"
#include "site/bus_threads.h"
#include "site/bus_update_plan.h"
#include "site/scanned_controller.h"
#include "site/site.h"
#include "site/update_row.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace trovex::site {

// One bus of a site's update --all: what its scan found, its plan, its summary's rows, its
// result for scripts and how it ended.
struct BusUpdate {
    std::optional<std::vector<ScannedController>> found;  // none: the scan did not complete
    std::vector<PlanRow> plan;
    std::vector<UpdateRow> rows;
    nlohmann::json result{{"command", "update"}, {"ok", false}, {"planned", 0}, {"updated", 0}};
    BusEnd end;
};

// Every bus scanned, each on its own thread; a bus whose scan did not complete, or found no
// controller, ends there.
std::vector<BusUpdate> scanForUpdate(Site& site);

// Each scanned bus's plan for the image, its rows given to the results.
void planSiteUpdate(Site& site, std::vector<BusUpdate>& updates, const ImageDescription& image, bool allowDowngrade);

// Each bus's planned controllers updated in turn, the buses each on its own thread; a bus whose
// scan failed keeps its end.
void updateSite(Site& site, std::vector<BusUpdate>& updates, const LoadedImage& image);

}  // namespace trovex::site
