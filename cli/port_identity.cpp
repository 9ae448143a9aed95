/*
 * Reduces a port name to text that can be compared for equality. The network form is tried first,
 * then the device number, then the path; the leading word keeps the three kinds from ever matching
 * each other.
 */
#include "cli/port_identity.h"

#include "link/network/network_address.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace trovex::cli {

std::string portIdentity(const SerialFacility& serial, const std::string& name) {
    if (const std::optional<NetworkAddress> address = parseNetworkAddress(name)) {
        std::string host = address->host;
        // Host names ignore case, so Gate and gate at port 4000 both give "network gate 4000".
        std::transform(host.begin(), host.end(), host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "network " + host + " " + std::to_string(address->port);
    }
    const std::string path = serial.portPath(name);
    if (const std::optional<unsigned long long> device = characterDeviceNumber(path))
        return "device " + std::to_string(*device);
    std::error_code error;
    // With the error code passed in, a path that cannot be resolved is used as it stands instead
    // of throwing.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return "path " + (error ? path : canonical.string());
}

}  // namespace trovex::cli
