#pragma once

#include "site/bus_name.h"

#include <string>
#include <vector>

namespace trovex::cli {

// One bus's lines of a site's table: their cells, without the bus's.
struct BusTableRows {
    const site::BusName* bus;
    std::vector<std::vector<std::string>> cells;
};

// One table for a site: the bus's port first on every line (and its label, when a bus has one),
// then `header`'s columns, the lines grouped by bus in the buses' order.
std::string siteTable(const std::vector<std::string>& header, const std::vector<BusTableRows>& groups);

}  // namespace trovex::cli
