#pragma once

#include <ostream>
#include <string_view>

namespace trovex::cli {

// The one line on `err` that refuses bad usage, before anything is sent. What it quotes from the
// command line, a --ports file or the environment is shown as text within the line, never obeyed.
void refuseUsage(std::ostream& err, std::string_view why);

}  // namespace trovex::cli
