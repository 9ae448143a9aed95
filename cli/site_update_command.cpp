#include "cli/site_update_command.h"

#include "cli/batch_stop.h"
#include "cli/bus_update_plan.h"
#include "cli/bus_update_steps.h"
#include "cli/json_results.h"
#include "cli/plan_table.h"
#include "cli/site_table.h"
#include "cli/summary_table.h"
#include "cli/version_text.h"
#include "firmware/image_load.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// One bus of the site through the command: what its scan found, its plan, its summary's rows.
struct BusUpdate {
    std::optional<std::vector<ScannedController>> found;  // none: the scan did not complete
    std::vector<PlanRow> plan;
    std::vector<UpdateRow> rows;
    nlohmann::json result{{"command", "update"}, {"ok", false}, {"planned", 0}, {"updated", 0}};
    BusEnd end;
};

BusEnd scanPhase(const Site& site, const BusWork& bus, BusUpdate& update) {
    site.events().busStatus(bus.index, {BusStatus::Phase::Scanning, 0, 0});
    update.found = scanTheBus(bus.session, bus.name.port, site.bootloaderSeek(bus.index), update.result);
    if (!update.found) {
        bus.op.note("the scan did not complete: nothing is planned");
        const bool stopped = bus.session.stop.requested();
        return {kFailure,
                {stopped ? BusOutcome::Kind::Stopped : BusOutcome::Kind::Failed, "the scan did not complete"}};
    }
    if (update.found->empty()) {
        // An empty bus is not one that needs nothing: the wrong port, or the bus is down.
        bus.op.note("No controller found on " + bus.name.port + ".");
        return {kFailure, {BusOutcome::Kind::Failed, "no controller found"}};
    }
    return {kSuccess, {BusOutcome::Kind::Done, std::to_string(update.found->size()) + " found"}};
}

BusEnd updatePhase(const Site& site, const BusWork& bus, const LoadedImage& image, const std::string& newVersion,
                   BusUpdate& update) {
    const std::size_t planned = plannedCount(update.plan);
    site.events().busStatus(bus.index, {BusStatus::Phase::Updating, 0, planned});
    update.rows = updatePlanned(bus.session, image, bus.name.port, update.plan, newVersion,
                                [&bus](int serialNo, std::size_t position, std::size_t count) {
                                    bus.op.transferOf(serialNo, position, count);
                                });
    const auto updated = static_cast<std::size_t>(
        std::count_if(update.rows.begin(), update.rows.end(), [](const UpdateRow& row) { return row.succeeded; }));
    update.result["updated"] = updated;
    const std::string text = std::to_string(updated) + " of " + std::to_string(planned) + " updated";
    if (updated == planned) return {kSuccess, {BusOutcome::Kind::Done, text}};
    const bool stopped = std::any_of(update.rows.begin(), update.rows.end(),
                                     [](const UpdateRow& row) { return row.result == kStoppedResult; });
    if (stopped) return {kFailure, {BusOutcome::Kind::Stopped, "stopped: " + text}};
    return {kFailure, {BusOutcome::Kind::Failed, text}};
}

// The summary's lines of a bus: its controllers', or one saying what became of the bus.
std::vector<std::vector<std::string>> summaryLines(const BusUpdate& update) {
    std::vector<std::vector<std::string>> lines;
    for (const UpdateRow& row : update.rows) lines.push_back(summaryCells(row));
    if (lines.empty()) lines.push_back({"-", "-", "-", "-", "-", update.end.outcome.text, "-"});
    return lines;
}

std::string sitePlannedLine(std::size_t planned, std::size_t found, std::size_t buses) {
    if (planned == 0) return "No controller needs this image.";
    return "To update: " + std::to_string(planned) + " of " + std::to_string(found) + " controllers on " +
           std::to_string(buses) + " buses.";
}

}  // namespace

ExitStatus runSiteUpdate(const Session& session, const SiteSetup& setup) {
    ConsoleOperator& op = session.op;
    const Invocation& invocation = session.invocation;
    op.answers.yes = true;  // the one question comes with the plan
    // An image that does not load is a wrong --image: its error line has named the file and why.
    const std::optional<LoadedImage> image = loadImageFrom(op, invocation.imageFile);
    op.finishLog();
    if (!image) return kBadUsage;
    auto started = startSite(session, setup);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&started)) return *status;
    Site& site = *std::get<std::unique_ptr<Site>>(started);
    const std::vector<BusName>& buses = site.buses();
    std::vector<BusUpdate> updates(buses.size());

    session.announceStop(kStoppingTheScan);
    const std::vector<BusEnd> scans =
        site.eachBus([&](const BusWork& bus) { return scanPhase(site, bus, updates[bus.index]); });
    session.announceStop(kStoppingTheCommand);

    const ImageDescription& description = image->description;
    const std::string newVersion = versionText(description.versionMajor, description.versionMinor);
    std::vector<BusTableRows> planLines;
    std::size_t planned = 0;
    std::size_t found = 0;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        BusUpdate& update = updates[i];
        update.end = scans[i];
        if (!update.found) continue;
        update.plan = planBusUpdate(*update.found, description, invocation.allowDowngrade);
        BusTableRows lines{&buses[i], {}};
        for (const PlanRow& row : update.plan) {
            site.result(i, planRowJson(row, newVersion));
            lines.cells.push_back(planCells(row, newVersion));
        }
        planLines.push_back(std::move(lines));
        update.result["planned"] = plannedCount(update.plan);
        planned += plannedCount(update.plan);
        found += update.plan.size();
    }
    if (!planLines.empty())
        op.aside("\n" + siteTable(planHeader(), planLines) + sitePlannedLine(planned, found, planLines.size()));

    if (planned > 0 && !invocation.dryRun && !session.stop.requested()) {
        op.answers.yes = invocation.yes;
        if (op.confirm(op.text(TextId::confirmUpdate))) {
            session.announceStop(kStoppingEveryBus);
            const std::vector<BusEnd> ends = site.eachBus([&](const BusWork& bus) {
                BusUpdate& update = updates[bus.index];
                if (update.end.status != kSuccess) return update.end;
                return updatePhase(site, bus, *image, newVersion, update);
            });
            std::vector<BusTableRows> summary;
            for (std::size_t i = 0; i < buses.size(); ++i) {
                updates[i].end = ends[i];
                summary.push_back({&buses[i], summaryLines(updates[i])});
            }
            op.aside("\n" + siteTable(summaryHeader(), summary));
        } else {
            for (BusUpdate& update : updates)
                if (plannedCount(update.plan) > 0)
                    update.end = {kFailure, {BusOutcome::Kind::Stopped, "not confirmed"}};
        }
    }
    std::vector<BusEnd> ends;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        BusUpdate& update = updates[i];
        update.result["ok"] = update.end.status == kSuccess;
        site.result(i, update.result);
        ends.push_back(update.end);
    }
    return worstOf(ends);
}

}  // namespace trovex::cli
