/*
 * Joins the rows of several buses into one text table, putting the bus's own cells before each
 * row. The Label column is there for all lines or for none, so every line, header included, gets
 * the same number of bus cells.
 */
#include "cli/site_table.h"

#include "cli/text_table.h"

#include <algorithm>

namespace trovex::cli {

std::string siteTable(const std::vector<std::string>& header, const std::vector<BusTableRows>& groups) {
    const bool labelled =
        std::any_of(groups.begin(), groups.end(), [](const BusTableRows& group) { return group.bus->label; });
    const auto withBus = [labelled](std::vector<std::string> busCells, const std::vector<std::string>& cells) {
        // The label must stay the last bus cell, as this drops it when no group has one.
        if (!labelled) busCells.pop_back();
        busCells.insert(busCells.end(), cells.begin(), cells.end());
        return busCells;
    };
    std::vector<std::vector<std::string>> lines{withBus({"Port", "Label"}, header)};
    for (const BusTableRows& group : groups)
        for (const std::vector<std::string>& cells : group.cells)
            lines.push_back(withBus({group.bus->port, group.bus->label.value_or("")}, cells));
    return textTable(lines);
}

}  // namespace trovex::cli
