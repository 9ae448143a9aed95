#pragma once

#include <optional>
#include <string>

namespace trovex::cli {

// The value of the environment variable `name` in UTF-8, or none when it is unset or empty: an
// empty value is how a shell line takes a default away again.
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace trovex::cli
