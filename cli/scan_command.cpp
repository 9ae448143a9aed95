#include "cli/scan_command.h"

#include "cli/interrupt.h"
#include "cli/json_results.h"
#include "scan/bus_scan.h"

namespace trovex::cli {

ExitStatus runBusScan(const Session& session) {
    stopOnInterrupt(session.stop);
    BusSession bus{session.port};
    OperationContext ctx = session.context(bus);
    const ScanOutcome outcome = scanBus(ctx);
    session.op.finishLog();

    for (const FoundDevice& device : outcome.found)
        session.result({{"command", "scan"}, {"controller", foundDeviceJson(device)}});
    nlohmann::json result = resultJson("scan", outcome.completed, session.op.logLines());
    result["found"] = outcome.found.size();
    session.result(result);
    return outcome.completed ? kSuccess : kFailure;
}

}  // namespace trovex::cli
