#include "cli/port_identity.h"

namespace trovex::cli {

// A COM port is named by its path alone.
std::optional<unsigned long long> characterDeviceNumber(const std::string&) { return std::nullopt; }

}  // namespace trovex::cli
