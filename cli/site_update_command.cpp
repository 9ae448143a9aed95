/*
 * Updates the controllers of a whole site in one run: load the image, scan, plan, ask once,
 * update, report. A single vector of BusUpdate, one per bus in the order of site.buses(), carries
 * the state through the steps. The scan creates it, planSiteUpdate and updateSite are given it in
 * turn, and a refused question changes its ends. The tables and the final results read from it, so
 * each must come after the step that fills it.
 */
#include "cli/site_update_command.h"

#include "cli/plan_table.h"
#include "cli/site_table.h"
#include "cli/summary_table.h"
#include "firmware/image_load.h"
#include "site/bus_update_steps.h"
#include "site/site_update.h"
#include "site/version_text.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// The summary's lines of a bus: its controllers', or one saying what became of the bus.
std::vector<std::vector<std::string>> summaryLines(const site::BusUpdate& update) {
    std::vector<std::vector<std::string>> lines;
    for (const site::UpdateRow& row : update.rows) lines.push_back(summaryCells(row));
    // A bus with no rows still gets a line, seven cells wide, with its outcome text in the sixth.
    if (lines.empty()) lines.push_back({"-", "-", "-", "-", "-", update.end.outcome.text, "-"});
    return lines;
}

// The last count is of the buses in the plan table, not of the whole site: 2, 5 and 3 give "To
// update: 2 of 5 controllers on 3 buses."
std::string sitePlannedLine(std::size_t planned, std::size_t found, std::size_t buses) {
    if (planned == 0) return "No controller needs this image.";
    return "To update: " + std::to_string(planned) + " of " + std::to_string(found) + " controllers on " +
           std::to_string(buses) + " buses.";
}

// The plan of every bus that was scanned, as one table with the count planned under it.
void showSitePlan(const Session& session, const std::vector<site::BusName>& buses,
                  const std::vector<site::BusUpdate>& updates, const std::string& newVersion) {
    std::vector<BusTableRows> planLines;
    std::size_t planned = 0;
    std::size_t found = 0;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const site::BusUpdate& update = updates[i];
        if (!update.found) continue;
        // The group keeps a pointer into buses, so that vector must outlive planLines.
        BusTableRows lines{&buses[i], {}};
        for (const site::PlanRow& row : update.plan) lines.cells.push_back(planCells(row, newVersion));
        planLines.push_back(std::move(lines));
        planned += site::plannedCount(update.plan);
        found += update.plan.size();
    }
    if (!planLines.empty())
        session.op.aside("\n" + siteTable(planHeader(), planLines) + sitePlannedLine(planned, found, planLines.size()));
}

std::size_t plannedOnTheSite(const std::vector<site::BusUpdate>& updates) {
    std::size_t planned = 0;
    for (const site::BusUpdate& update : updates) planned += site::plannedCount(update.plan);
    return planned;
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
    site::Site& site = *std::get<std::unique_ptr<site::Site>>(started);
    const std::vector<site::BusName>& buses = site.buses();

    session.announceStop(kStoppingTheScan);
    std::vector<site::BusUpdate> updates = site::scanForUpdate(site);
    session.announceStop(kStoppingTheCommand);

    const ImageDescription& description = image->description;
    const std::string newVersion = site::versionText(description.versionMajor, description.versionMinor);
    site::planSiteUpdate(site, updates, description, invocation.allowDowngrade);
    showSitePlan(session, buses, updates, newVersion);

    // An empty plan, a dry run or a stop requested by now passes over the question and leaves each
    // bus's end as the earlier steps set it.
    if (plannedOnTheSite(updates) > 0 && !invocation.dryRun && !session.stop.requested()) {
        // The user's own --yes is put back before the question, so that the true set for loading
        // the image does not answer it.
        op.answers.yes = invocation.yes;
        if (op.confirm(op.text(TextId::confirmUpdate))) {
            session.announceStop(kStoppingEveryBus);
            site::updateSite(site, updates, *image);
            std::vector<BusTableRows> summary;
            for (std::size_t i = 0; i < buses.size(); ++i) summary.push_back({&buses[i], summaryLines(updates[i])});
            op.aside("\n" + siteTable(summaryHeader(), summary));
        } else {
            // Only buses with something planned are marked as stopped; the others keep the end
            // they had.
            for (site::BusUpdate& update : updates)
                if (site::plannedCount(update.plan) > 0)
                    update.end = {kFailure, {site::BusOutcome::Kind::Stopped, "not confirmed"}};
        }
    }
    ExitStatus status = kSuccess;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        site::BusUpdate& update = updates[i];
        // The flag is derived from the final status, so it is set only after the update or the
        // refusal has settled the bus's end.
        update.result["ok"] = update.end.status == kSuccess;
        site.result(i, update.result);
        status = std::max(status, update.end.status);
    }
    return status;
}

}  // namespace trovex::cli
