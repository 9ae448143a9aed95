#include "cli/device_commands.h"

#include "cli/json_results.h"
#include "device/address_change.h"
#include "device/door_opening.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "link/converter_discovery.h"

#include <string>

namespace trovex::cli {
namespace {

ExitStatus statusOf(bool ok) { return ok ? kSuccess : kFailure; }

}  // namespace

ExitStatus runPorts(const Session& session) {
    ConsoleWindow& window = session.window;
    rescanConverters(session.ctx, true);
    window.finishLog();
    const bool found = window.portCount() > 0;
    nlohmann::json result = resultJson("ports", found, window.logLines());
    result["converters"] = window.ports();
    session.result(result);
    return statusOf(found);
}

ExitStatus runQuery(const Session& session) {
    ConsoleWindow& window = session.window;
    const Invocation& invocation = session.invocation;
    std::optional<ControllerReport> report;
    if (invocation.netAdr) {
        window.setNetAdr(*invocation.netAdr);
        report = checkNetAddr(session.ctx);
    } else {
        window.setSerialNo(*invocation.serialNo);
        report = checkSN(session.ctx);
    }
    window.finishLog();
    const bool ok = report && report->complete;
    nlohmann::json result = resultJson("query", ok, window.logLines());
    if (report) result["controller"] = controllerJson(*report);
    session.result(result);
    return statusOf(ok);
}

ExitStatus runSetAddress(const Session& session) {
    ConsoleWindow& window = session.window;
    const Invocation& invocation = session.invocation;
    window.setSerialNo(*invocation.serialNo);
    window.answers.input = std::to_string(*invocation.newNetAdr);
    const bool ok = setNewNetAdr(session.ctx);
    window.finishLog();
    nlohmann::json result = resultJson("set-address", ok, window.logLines());
    result["serial"] = *invocation.serialNo;
    result["address"] = *invocation.newNetAdr;
    session.result(result);
    return statusOf(ok);
}

ExitStatus runOpenDoor(const Session& session) {
    ConsoleWindow& window = session.window;
    window.setNetAdr(*session.invocation.netAdr);
    const bool ok = openDoor(session.ctx);
    window.finishLog();
    nlohmann::json result = resultJson("open-door", ok, window.logLines());
    result["address"] = *session.invocation.netAdr;
    session.result(result);
    return statusOf(ok);
}

}  // namespace trovex::cli
