/*
 * Turns the command-line options into a list of ports to work, or into an exit status that ends
 * the command. siteBuses takes the list from one of three sources: discovery when --all-ports is
 * given, else the named buses, else a single chosen port. Whatever the source, the list then
 * passes through samePortTwice, which compares ports by identity rather than by spelling.
 */
#include "cli/site_buses.h"

#include "cli/port_choice.h"
#include "cli/port_identity.h"
#include "cli/quiet_operator.h"
#include "operation/converter_discovery.h"

#include <optional>
#include <string>

namespace trovex::cli {
namespace {

// A list that comes back holds at least one bus, since finding none gives nothing instead.
std::optional<std::vector<site::BusName>> discoveredBuses(const Session& session) {
    // Discovery's own lines are not the command's.
    QuietOperator quiet(session.op);
    const std::vector<std::string> ports = discoverConverters(quiet, session.serial);
    if (ports.empty()) {
        session.op.note(session.op.text(TextId::noConverters));
        return std::nullopt;
    }
    std::string listed;
    std::vector<site::BusName> buses;
    for (const std::string& port : ports) {
        listed += (listed.empty() ? "" : ", ") + port;
        buses.push_back({port, std::nullopt});
    }
    session.op.note("ports " + listed + ", the converters discovery lists");
    return buses;
}

// The line naming two buses that lead to one port, or nothing.
std::optional<std::string> samePortTwice(const std::vector<site::BusName>& buses, const SerialFacility& serial) {
    // identities[i] belongs to buses[i], as one is added per bus, so a match names the earlier bus
    // first: with A, B and C where C is A again, the line is "A and C lead to one port".
    std::vector<std::string> identities;
    for (const site::BusName& bus : buses) {
        const std::string identity = portIdentity(serial, bus.port);
        for (std::size_t i = 0; i < identities.size(); ++i)
            if (identities[i] == identity) return buses[i].port + " and " + bus.port + " lead to one port";
        identities.push_back(identity);
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<site::BusName>, ExitStatus> siteBuses(const Session& session) {
    const CommonOptions& common = session.invocation.common;
    std::vector<site::BusName> buses = common.buses;
    if (common.allPorts) {
        std::optional<std::vector<site::BusName>> discovered = discoveredBuses(session);
        if (!discovered) return kFailure;
        buses = std::move(*discovered);
    } else if (buses.empty()) {
        const std::optional<std::string> port = choosePort(session);
        if (!port) return kFailure;
        buses.push_back({*port, std::nullopt});
    }
    if (const std::optional<std::string> same = samePortTwice(buses, session.serial)) {
        session.op.note(*same);
        return kBadUsage;
    }
    return buses;
}

}  // namespace trovex::cli
