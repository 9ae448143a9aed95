/*
 * Runs the firmware update of one controller and condenses its outcome into a row, which can then
 * be turned into JSON. The update is bracketed by calls to the session's operator: the transfer is
 * announced with its place in the batch, then closed, and the log is finished before the row is
 * returned.
 */
#include "site/batch_update.h"

#include "site/json_results.h"
#include "site/version_text.h"
#include "firmware/update.h"

#include <chrono>

namespace trovex::site {
namespace {

constexpr const char* kUnknown = "-";

}  // namespace

std::string batchHeading(int serialNo, std::size_t position, std::size_t count) {
    return "--- S/N " + std::to_string(serialNo) + " (" + std::to_string(position) + " of " + std::to_string(count) +
           ") ---";
}

UpdateRow updateController(const StepSession& session, const LoadedImage& image, BusSession bus,
                           const StopRequest& stop, const BatchEntry& entry, const std::string& newVersion) {
    StepOperator& op = session.op;
    SerialFacility& serial = session.serial;
    op.transferStarts({entry.serialNo.value(), entry.position, entry.count}, serial);

    OperationContext ctx{op, serial, bus, stop};
    // Both readings come from the serial facility's clock, not the system's, so the duration
    // follows virtual time where the facility simulates it.
    const auto start = serial.now();
    const UpdateOutcome outcome = updateFirmware(ctx, image, entry.serialNo, entry.addressAfter);
    const double seconds = std::chrono::duration<double>(serial.now() - start).count();
    op.transferEnds();
    op.finishLog();

    // The old version is known only if the outcome carries a device, and the new one is filled in
    // only on success; otherwise each is "-", which also reaches the JSON.
    return UpdateRow{
        .serialNo = entry.serialNo.value(),
        .oldVersion = outcome.device ? versionText(outcome.device->FwMajor, outcome.device->FwMinor) : kUnknown,
        .newVersion = outcome.succeeded() ? newVersion : kUnknown,
        .result = outcome.ending,
        .seconds = seconds,
        .succeeded = outcome.succeeded(),
        .netAdrBefore = outcome.netAdrBefore,
        .netAdrAfter = outcome.netAdrAfter,
    };
}

nlohmann::json updateResultJson(const UpdateRow& row, const std::vector<std::string>& log) {
    nlohmann::json result = resultJson("update", row.succeeded, log);
    result["serial"] = row.serialNo;
    result["old_firmware"] = row.oldVersion;
    result["new_firmware"] = row.newVersion;
    result["result"] = row.result;
    // Optional values that are absent leave their key out altogether, so a reader of the JSON must
    // test for the key and not expect null.
    if (row.seconds) result["seconds"] = *row.seconds;
    if (row.netAdrBefore) result["address_before"] = *row.netAdrBefore;
    if (row.netAdrAfter) result["address_after"] = *row.netAdrAfter;
    return result;
}

}  // namespace trovex::site
