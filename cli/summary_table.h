#pragma once

#include "site/update_row.h"

#include <string>
#include <vector>

namespace trovex::cli {

// The summary as text: a header line, then one line per controller, the columns aligned.
std::string summaryTable(const std::vector<site::UpdateRow>& rows);

// Its header's cells, and one controller's.
std::vector<std::string> summaryHeader();
std::vector<std::string> summaryCells(const site::UpdateRow& row);

}  // namespace trovex::cli
