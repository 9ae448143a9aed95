#include "cli/device_commands.h"

#include "cli/port_identity.h"
#include "device/address_change.h"
#include "device/door_opening.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "operation/converter_discovery.h"
#include "site/json_results.h"

#include <string>

namespace trovex::cli {
namespace {

ExitStatus statusOf(bool ok) { return ok ? kSuccess : kFailure; }

}  // namespace

ExitStatus runPorts(const Session& session) {
    // The system lists its own ports; the port --port names is probed too, local or network,
    // unless the system lists it under any of its names, as the site commands tell them.
    const std::optional<std::string>& named = session.invocation.common.port;
    std::vector<std::string> alsoProbe;
    if (named) alsoProbe.push_back(*named);
    const std::vector<std::string> ports =
        discoverConverters(session.op, session.serial, alsoProbe,
                           [&serial = session.serial](const std::string& name) { return portIdentity(serial, name); });
    session.op.finishLog();
    const bool found = !ports.empty();
    nlohmann::json result = site::resultJson("ports", found, session.op.logLines());
    result["converters"] = ports;
    session.result(result);
    return statusOf(found);
}

ExitStatus runQuery(const Session& session) {
    const Invocation& invocation = session.invocation;
    BusSession bus{session.port};
    OperationContext ctx = session.context(bus);
    const std::optional<ControllerReport> report =
        invocation.netAdr ? checkNetAddr(ctx, *invocation.netAdr) : checkSN(ctx, *invocation.serialNo);
    session.op.finishLog();
    const bool ok = report && report->complete;
    nlohmann::json result = site::resultJson("query", ok, session.op.logLines());
    if (report) result["controller"] = site::controllerJson(*report);
    session.result(result);
    return statusOf(ok);
}

ExitStatus runSetAddress(const Session& session) {
    const Invocation& invocation = session.invocation;
    BusSession bus{session.port};
    OperationContext ctx = session.context(bus);
    // The console has no address field: its success line names the address the controller had.
    const bool ok = setNewNetAdr(ctx, *invocation.serialNo, *invocation.newNetAdr, OldNetAdrNamed::controllers()).ok;
    session.op.finishLog();
    nlohmann::json result = site::resultJson("set-address", ok, session.op.logLines());
    result["serial"] = invocation.serialNo->value();
    result["address"] = invocation.newNetAdr->value();
    session.result(result);
    return statusOf(ok);
}

ExitStatus runOpenDoor(const Session& session) {
    BusSession bus{session.port};
    OperationContext ctx = session.context(bus);
    const NetAdr netAdr = *session.invocation.netAdr;
    const DoorOutcome outcome = openDoor(ctx, netAdr);
    session.op.finishLog();
    // The window says the command was sent either way; a technician at the door needs to know
    // that nobody answered it.
    if (outcome == DoorOutcome::Unanswered) session.op.note("no answer from address " + std::to_string(netAdr.value()));
    const bool ok = outcome == DoorOutcome::Answered;
    nlohmann::json result = site::resultJson("open-door", ok, session.op.logLines());
    result["address"] = netAdr.value();
    session.result(result);
    return statusOf(ok);
}

}  // namespace trovex::cli
