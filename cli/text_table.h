#pragma once

#include <string>
#include <vector>

namespace trovex::cli {

// Lines of cells as text, the columns lined up by characters (a cell may be Russian or hold an
// arrow) and two spaces apart; the last column is not padded. Every line has the first's columns.
std::string textTable(const std::vector<std::vector<std::string>>& lines);

}  // namespace trovex::cli
