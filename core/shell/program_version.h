#pragma once

#include <string>
#include <string_view>

namespace trovex {

// What `--version` prints for `program`: its name and the project's version on the first line,
// as help2man reads it, then the copyright and the licence's name, as LICENSE states them.
// Without a newline at the end.
std::string versionText(std::string_view program);

}  // namespace trovex
