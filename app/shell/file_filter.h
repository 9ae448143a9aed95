#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// An open-file filter "Description|*.A;*.B|All files (*.*)|*.*" as name filters of
// the form "Description (*.A *.B)", one per description and pattern pair.
std::vector<std::string> nameFilters(std::string_view filter);

}  // namespace trovex
