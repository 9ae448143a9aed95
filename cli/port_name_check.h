#pragma once

#include <string>

namespace trovex::cli {

// Why `name` cannot name a port, empty when it may: a network name is checked before anything is
// sent; a local name is the system's to judge.
std::string whyNotAPortName(const std::string& name);

}  // namespace trovex::cli
