#include "cli/bus_update_command.h"

#include "site/bus_update_plan.h"
#include "site/bus_update_steps.h"
#include "cli/console_bootloader_seek.h"
#include "site/json_results.h"
#include "cli/plan_table.h"
#include "cli/summary_table.h"
#include "cli/update_start.h"
#include "site/site_rules.h"
#include "site/site_update.h"
#include "site/version_text.h"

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

    site::BusUpdate update;
    update.found = site::scanTheBus(steps, port, consoleBootloaderSeek(session), update.result);
    if (!update.found) {
        op.note("the scan did not complete: nothing is planned");
        session.result(update.result);
        return kFailure;
    }

    if (update.found->empty()) {
        // An empty bus is not one that needs nothing: the wrong port, or the bus is down.
        op.note("No controller found on " + port + ".");
        session.result(update.result);
        return kFailure;
    }

    update.plan = site::planBusUpdate(*update.found, description, invocation.allowDowngrade);
    const std::string newVersion = site::versionText(description.versionMajor, description.versionMinor);
    for (const site::PlanRow& row : update.plan) session.result(site::planRowJson(row, newVersion));
    const std::size_t planned = site::plannedCount(update.plan);
    op.aside("\n" + planTable(update.plan, newVersion) + site::plannedCountLine(planned, update.plan.size()));
    update.result["planned"] = planned;

    const bool updatesAsked = !invocation.dryRun;
    if (planned > 0 && updatesAsked) {
        op.answers.yes = invocation.yes;
        if (op.confirm(op.text(TextId::confirmUpdate))) {
            update.rows = site::updatePlanned(steps, image, port, update.plan, newVersion);
            op.aside("\n" + summaryTable(update.rows));
            update.result["updated"] = site::updatedCount(update.rows);
        }
    }
    const bool ok = site::busUpdateOk(update, updatesAsked);
    update.result["ok"] = ok;
    session.result(update.result);
    return ok ? kSuccess : kFailure;
}

}  // namespace trovex::cli
