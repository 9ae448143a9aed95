#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// An open-file filter "Description|*.A;*.B|All files (*.*)|*.*" as name filters of
// the form "Description (*.A *.a *.B *.b)", one per description and pattern pair.
// File names here have case, so each pattern also comes in lower and upper case,
// and "*.*" becomes "*", which also takes names without a dot.
std::vector<std::string> nameFilters(std::string_view filter);

}  // namespace trovex
