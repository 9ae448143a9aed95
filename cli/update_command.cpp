/*
 * Updates the controllers one after another over one port with one image. startUpdate yields both,
 * or the exit status that ends the command before any controller is updated. Each serial number
 * then adds one row and one JSON result, whether its update ran or was skipped after a stop, so
 * both follow the order of the invocation. The rows end as the summary table, and a single row
 * without success makes the whole command fail.
 */
#include "cli/update_command.h"

#include "site/batch_stop.h"
#include "site/batch_update.h"
#include "cli/summary_table.h"
#include "cli/update_start.h"
#include "site/version_text.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::cli {

ExitStatus runUpdate(const Session& session) {
    ConsoleOperator& op = session.op;
    const Invocation& invocation = session.invocation;
    // Set before startUpdate, which may ask whether to use the image and takes the reply from
    // these answers.
    op.answers.yes = invocation.yes;
    const auto start = startUpdate(session, kFailure);
    if (const ExitStatus* status = std::get_if<ExitStatus>(&start)) return *status;
    // These names refer into `start`, which must therefore outlive the loop.
    const auto& [image, port] = std::get<UpdateStart>(start);

    // Every controller starts in the link the batch started in, whatever the one before left.
    const BusSession batchStart{port};
    const std::string newVersion = site::versionText(image.description.versionMajor, image.description.versionMinor);
    // Each controller gets back the address it had, unless --address names another.
    const AddressAfterUpdate addressAfter =
        invocation.netAdr ? AddressAfterUpdate::named(*invocation.netAdr) : AddressAfterUpdate::asBefore();
    const site::StepSession steps = session.steps();
    site::BatchStop stop(steps);
    std::vector<site::UpdateRow> rows;
    bool allSucceeded = true;
    for (std::size_t i = 0; i < invocation.serialNos.size(); ++i) {
        const SerialNo serialNo = invocation.serialNos[i];
        // Asked anew before each controller: once stopped, the rest are not updated but still get
        // a row and a result, and the command fails.
        if (stop.stopped()) {
            rows.push_back({.serialNo = serialNo.value(),
                            .oldVersion = "-",
                            .newVersion = "-",
                            .result = site::kStoppedResult,
                            .seconds = std::nullopt,
                            .succeeded = false});
            // No update ran for this controller, so its result carries no log lines.
            session.result(site::updateResultJson(rows.back(), {}));
            allSucceeded = false;
            continue;
        }
        // A lone controller needs no heading; positions count from 1, so the first of three is 1
        // and 3.
        if (invocation.serialNos.size() > 1)
            op.aside(site::batchHeading(serialNo.value(), i + 1, invocation.serialNos.size()));
        const site::BatchEntry entry{serialNo, addressAfter, i + 1, invocation.serialNos.size()};
        const site::UpdateRow row =
            site::updateController(steps, image, batchStart, stop.updateOf(serialNo.value()), entry, newVersion);
        // A failed update is remembered but does not itself end the loop, so later controllers
        // still get their turn unless the batch is stopped.
        allSucceeded = allSucceeded && row.succeeded;
        rows.push_back(row);
        session.result(site::updateResultJson(row, op.logLines()));
    }
    op.aside("\n" + summaryTable(rows));
    return allSucceeded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
