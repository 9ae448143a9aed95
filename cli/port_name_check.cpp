/*
 * Judges the form of a name only. A name without a network form passes as it is; one with it must
 * also parse, or the text returned says what is expected.
 */
#include "cli/port_name_check.h"

#include "link/network/network_address.h"

namespace trovex::cli {

std::string whyNotAPortName(const std::string& name) {
    if (name.empty()) return "an empty name names no port";
    if (!namesNetworkPort(name) || parseNetworkAddress(name)) return {};
    return name +
           " is not a network port: rfc2217://HOST:PORT or tcp://HOST:PORT[?baud=N&rtt=MS], the port "
           "from 1 to 65535";
}

}  // namespace trovex::cli
