/*
 * Probes each port of a site by running the general discovery on it, narrowed to one candidate.
 * runSitePorts starts the site, then has eachBus run the same function for every bus. That
 * function wraps the bus's own serial facility in a OnePortFacility, reports a JSON result and
 * returns the bus's end.
 */
#include "cli/site_ports_command.h"

#include "site/json_results.h"
#include "operation/converter_discovery.h"

#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// A serial facility that offers one port alone, so that discovery probes that port only.
class OnePortFacility : public SerialFacility {
public:
    OnePortFacility(SerialFacility& inner, std::string port) : inner_(inner), port_(std::move(port)) {}

    // Only the candidate list is narrowed: opening and the rest pass straight to the inner
    // facility, whatever port is named.
    std::unique_ptr<SerialPort> open(const std::string& portName) override { return inner_.open(portName); }
    std::string portPath(const std::string& portName) const override { return inner_.portPath(portName); }
    void sleep(int ms) override { inner_.sleep(ms); }
    Clock::time_point now() const override { return inner_.now(); }
    // A listed name that starts with "/" would be read as a fallback entry's.
    std::vector<PortCandidate> portCandidates() override { return {{"port " + port_, port_}}; }

private:
    SerialFacility& inner_;
    std::string port_;
};

}  // namespace

ExitStatus runSitePorts(const Session& session, const SiteSetup& setup) {
    auto started = startSite(session, setup);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&started)) return *status;
    // The site is owned by started, so this reference holds only while started lives.
    site::Site& site = *std::get<std::unique_ptr<site::Site>>(started);
    const std::vector<site::BusEnd> ends = site.eachBus([](const site::BusWork& bus) {
        OnePortFacility onePort(bus.session.serial, bus.name.port);
        const std::vector<std::string> ports = discoverConverters(bus.op, onePort);
        bus.op.finishLog();
        const bool found = !ports.empty();
        nlohmann::json result = site::resultJson("ports", found, bus.op.logLines());
        result["converters"] = ports;
        // The result goes out before the verdict, so a port with no converter still gives one,
        // with an empty converters array.
        bus.session.result(result);
        if (!found) return site::BusEnd{kFailure, {site::BusOutcome::Kind::Failed, "no converter"}};
        return site::BusEnd{kSuccess, {site::BusOutcome::Kind::Done, "converter"}};
    });
    return site::worstOf(ends);
}

}  // namespace trovex::cli
