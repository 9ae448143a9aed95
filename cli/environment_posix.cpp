/*
 * Looks a variable up in the process environment and returns a copy, with empty treated as unset.
 */
#include "cli/environment.h"

#include <cstdlib>

namespace trovex::cli {

std::optional<std::string> environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace trovex::cli
