#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// The lines a text shows as in the log view: every CR LF, LF or lone CR starts
// a new line, so "\r\nAvailable 2" is an empty line and then "Available 2".
std::vector<std::string> splitLogLines(std::string_view text);

}  // namespace trovex
