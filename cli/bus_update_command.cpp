#include "cli/bus_update_command.h"

#include "site/bus_update_plan.h"
#include "site/bus_update_steps.h"
#include "cli/console_bootloader_seek.h"
#include "site/json_results.h"
#include "cli/plan_table.h"
#include "cli/summary_table.h"
#include "cli/update_start.h"
#include "site/version_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

ExitStatus runBusUpdate(const Session& session) {
    ConsoleOperator& op = session.op;
    const Invocation& invocation = session.invocation;
    op.answers.yes = true;  // the one question comes with the plan
    // An image that does not load is a wrong --image: its error line has named the file and why.
    const auto start = startUpdate(session, kBadUsage);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&start)) return *status;
    const auto& [image, port] = std::get<UpdateStart>(start);
    const ImageDescription& description = image.description;
    const site::StepSession steps = session.steps();

    nlohmann::json result{{"command", "update"}, {"ok", false}, {"planned", 0}, {"updated", 0}};
    const std::optional<std::vector<site::ScannedController>> found =
        site::scanTheBus(steps, port, consoleBootloaderSeek(session), result);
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

    const std::vector<site::PlanRow> plan = site::planBusUpdate(*found, description, invocation.allowDowngrade);
    const std::string newVersion = site::versionText(description.versionMajor, description.versionMinor);
    for (const site::PlanRow& row : plan) session.result(site::planRowJson(row, newVersion));
    const std::size_t planned = site::plannedCount(plan);
    op.aside("\n" + planTable(plan, newVersion) + site::plannedCountLine(planned, plan.size()));
    result["planned"] = planned;

    bool succeeded = true;  // nothing needs the image, or only the plan was asked for
    if (planned > 0 && !invocation.dryRun) {
        op.answers.yes = invocation.yes;
        succeeded = false;
        if (op.confirm(op.text(TextId::confirmUpdate))) {
            const std::vector<site::UpdateRow> rows = site::updatePlanned(steps, image, port, plan, newVersion);
            op.aside("\n" + summaryTable(rows));
            const auto updated = static_cast<std::size_t>(
                std::count_if(rows.begin(), rows.end(), [](const site::UpdateRow& row) { return row.succeeded; }));
            result["updated"] = updated;
            succeeded = updated == planned;
        }
    }
    result["ok"] = succeeded;
    session.result(result);
    return succeeded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
