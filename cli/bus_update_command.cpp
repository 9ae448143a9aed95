#include "cli/bus_update_command.h"

#include "cli/batch_stop.h"
#include "cli/batch_update.h"
#include "cli/bus_update_plan.h"
#include "cli/console_bootloader_seek.h"
#include "cli/json_results.h"
#include "cli/plan_table.h"
#include "cli/summary_table.h"
#include "cli/update_start.h"
#include "cli/version_text.h"
#include "scan/bus_scan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {
namespace {

// A controller's line in the summary when it was not updated.
UpdateRow notUpdated(const ScannedController& controller, const std::string& why) {
    return UpdateRow{
        .serialNo = controller.serialNo,
        .oldVersion = versionText(controller.fwMajor, controller.fwMinor),
        .newVersion = "-",
        .result = why,
        .seconds = std::nullopt,
        .succeeded = false,
        .netAdrBefore = controller.netAdr,
        .netAdrAfter = controller.netAdr,  // nothing was sent to it
    };
}

// The address the scan found the controller at; a bootloader's row has none, nor will its
// device check, so its new firmware keeps the address it starts at.
AddressAfterUpdate scannedAddress(const ScannedController& controller) {
    return controller.netAdr ? AddressAfterUpdate::named(*controller.netAdr) : AddressAfterUpdate::asBefore();
}

std::size_t plannedCount(const std::vector<PlanRow>& plan) {
    return static_cast<std::size_t>(
        std::count_if(plan.begin(), plan.end(), [](const PlanRow& row) { return row.planned(); }));
}

std::string plannedCountLine(std::size_t planned, std::size_t found) {
    if (planned == 0) return "No controller needs this image.";
    return "To update: " + std::to_string(planned) + " of " + std::to_string(found) + " controllers.";
}

// The scan as `scan` runs it, Ctrl+C stopping it; the controllers it found, or nothing when it
// did not complete.
std::optional<std::vector<ScannedController>> scanTheBus(const Session& session, const std::string& port,
                                                         nlohmann::json& result) {
    BusSession bus{port};
    OperationContext ctx = session.context(bus);
    session.announceStop(kStoppingTheScan);
    const ScanOutcome scan = scanBus(ctx, consoleBootloaderSeek(session));
    session.announceStop(kStoppingTheCommand);
    session.op.finishLog();
    result["log"] = session.op.logLines();
    result["found"] = scan.found.size();
    if (!scan.completed) return std::nullopt;
    std::vector<ScannedController> found;
    for (const FoundDevice& device : scan.found) found.push_back(scannedController(device));
    return found;
}

// The planned controllers updated one after another, and the others as the plan left them: the
// summary's rows, in the plan's order. A stop is honoured between controllers only.
std::vector<UpdateRow> carryOut(const Session& session, const LoadedImage& image, const std::string& port,
                                const std::vector<PlanRow>& plan, const std::string& newVersion) {
    ConsoleOperator& op = session.op;
    // Every controller starts in the link the batch started in, whatever the one before left.
    const BusSession batchStart{port};
    BatchStop stop(session);
    const std::size_t planned = plannedCount(plan);
    std::size_t position = 0;
    std::vector<UpdateRow> rows;
    for (const PlanRow& row : plan) {
        const int serialNo = row.controller.serialNo;
        if (!row.planned()) {
            rows.push_back(notUpdated(row.controller, *row.leftOutBecause));
        } else if (stop.stopped()) {
            rows.push_back(notUpdated(row.controller, kStoppedResult));
            session.result(updateResultJson(rows.back(), {}));
        } else {
            op.aside(batchHeading(serialNo, ++position, planned));
            rows.push_back(updateController(session, image, batchStart, stop.updateOf(serialNo),
                                            row.controller.serialNo, scannedAddress(row.controller), newVersion));
            session.result(updateResultJson(rows.back(), op.logLines()));
        }
    }
    return rows;
}

}  // namespace

ExitStatus runBusUpdate(const Session& session) {
    ConsoleOperator& op = session.op;
    const Invocation& invocation = session.invocation;
    op.answers.yes = true;  // the one question comes with the plan
    // An image that does not load is a wrong --image: its error line has named the file and why.
    const auto start = startUpdate(session, kBadUsage);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&start)) return *status;
    const auto& [image, port] = std::get<UpdateStart>(start);
    const ImageDescription& description = image.description;

    nlohmann::json result{{"command", "update"}, {"ok", false}, {"planned", 0}, {"updated", 0}};
    const std::optional<std::vector<ScannedController>> found = scanTheBus(session, port, result);
    if (!found) {
        op.note("the scan did not complete: nothing is planned");
        session.result(result);
        return kFailure;
    }

    if (found->empty()) {
        // An empty bus is not one that needs nothing: the wrong port, or the bus is down.
        op.note("No controller found on " + port + ".");
        session.result(result);
        return kFailure;
    }

    const std::vector<PlanRow> plan = planBusUpdate(*found, description, invocation.allowDowngrade);
    const std::string newVersion = versionText(description.versionMajor, description.versionMinor);
    for (const PlanRow& row : plan) session.result(planRowJson(row, newVersion));
    const std::size_t planned = plannedCount(plan);
    op.aside("\n" + planTable(plan, newVersion) + plannedCountLine(planned, plan.size()));
    result["planned"] = planned;

    bool succeeded = true;  // nothing needs the image, or only the plan was asked for
    if (planned > 0 && !invocation.dryRun) {
        op.answers.yes = invocation.yes;
        succeeded = false;
        if (op.confirm(op.text(TextId::confirmUpdate))) {
            const std::vector<UpdateRow> rows = carryOut(session, image, port, plan, newVersion);
            op.aside("\n" + summaryTable(rows));
            const auto updated = static_cast<std::size_t>(
                std::count_if(rows.begin(), rows.end(), [](const UpdateRow& row) { return row.succeeded; }));
            result["updated"] = updated;
            succeeded = updated == planned;
        }
    }
    result["ok"] = succeeded;
    session.result(result);
    return succeeded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
