#include "site/bus_update_steps.h"

#include "site/batch_stop.h"
#include "site/batch_update.h"
#include "site/version_text.h"
#include "scan/bus_scan.h"

#include <algorithm>

namespace trovex::site {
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

// The address the scan found the controller at: its firmware's, or the one its bootloader
// answered the direct scan at, since its device check will show none. A bootloader the scan
// found otherwise (behind a Torvo-Net converter) has none: its new firmware keeps the address it
// starts at.
AddressAfterUpdate scannedAddress(const ScannedController& controller) {
    const std::optional<std::uint8_t> netAdr = controller.netAdr ? controller.netAdr : controller.loaderNetAdr;
    return netAdr ? AddressAfterUpdate::named(*netAdr) : AddressAfterUpdate::asBefore();
}

}  // namespace

std::size_t plannedCount(const std::vector<PlanRow>& plan) {
    return static_cast<std::size_t>(
        std::count_if(plan.begin(), plan.end(), [](const PlanRow& row) { return row.planned(); }));
}

std::string plannedCountLine(std::size_t planned, std::size_t found) {
    if (planned == 0) return "No controller needs this image.";
    return "To update: " + std::to_string(planned) + " of " + std::to_string(found) + " controllers.";
}

std::optional<std::vector<ScannedController>> scanTheBus(const StepSession& session, const std::string& port,
                                                         const std::optional<BootloaderSeek>& seek,
                                                         nlohmann::json& result) {
    BusSession bus{port};
    OperationContext ctx = session.context(bus);
    session.announceStop({StopStep::Kind::Scan});
    const ScanOutcome scan = scanBus(ctx, seek);
    session.announceStop({StopStep::Kind::Command});
    session.op.finishLog();
    result["log"] = session.op.logLines();
    result["found"] = scan.found.size();
    if (!scan.completed) return std::nullopt;
    std::vector<ScannedController> found;
    for (const FoundDevice& device : scan.found) found.push_back(scannedController(device));
    return found;
}

std::vector<UpdateRow> updatePlanned(const StepSession& session, const LoadedImage& image, const std::string& port,
                                     const std::vector<PlanRow>& plan, const std::string& newVersion) {
    StepOperator& op = session.op;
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
            const BatchEntry entry{row.controller.serialNo, scannedAddress(row.controller), position, planned};
            rows.push_back(updateController(session, image, batchStart, stop.updateOf(serialNo), entry, newVersion));
            session.result(updateResultJson(rows.back(), op.logLines()));
        }
    }
    return rows;
}

}  // namespace trovex::site
