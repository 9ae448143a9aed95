#include "cli/scan_command.h"

#include "cli/interrupt.h"
#include "cli/json_results.h"
#include "scan/bus_scan.h"

#include <optional>

namespace trovex::cli {

ExitStatus runBusScan(const Session& session) {
    ConsoleWindow& window = session.window;
    catchInterrupt();
    // Where the window would run a click on the scan button, nested in the running scan.
    window.onProcessMessages = [&session] {
        if (takeInterrupt()) startOrStopScan(session.ctx);
    };
    const std::optional<ScanOutcome> outcome = startOrStopScan(session.ctx);
    window.onProcessMessages = nullptr;
    window.finishLog();

    const bool completed = outcome && outcome->completed;
    if (outcome) {
        for (const FoundDevice& device : outcome->found)
            session.result({{"command", "scan"}, {"controller", foundDeviceJson(device)}});
    }
    nlohmann::json result = resultJson("scan", completed, window.logLines());
    result["found"] = outcome ? outcome->found.size() : 0;
    session.result(result);
    return completed ? kSuccess : kFailure;
}

}  // namespace trovex::cli
