#include "cli/update_command.h"

#include "cli/json_results.h"
#include "cli/port_choice.h"
#include "cli/progress_line.h"
#include "cli/summary_table.h"
#include "firmware/image_file.h"
#include "firmware/image_load.h"
#include "firmware/image_reader.h"
#include "firmware/image_texts.h"
#include "firmware/update.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

constexpr const char* kUnknown = "-";

std::string versionText(std::uint8_t major, std::uint8_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

// The version the image carries, read again from its description.
std::string imageVersion(const Operator& op, const std::string& path) {
    try {
        ImageFile file(path);
        const auto description =
            readImageDescription(file, descriptionKeywords([&op](TextId id) { return op.text(id); }));
        if (description) return versionText(description->versionMajor, description->versionMinor);
    } catch (const ImageFileError&) {
    }
    return kUnknown;
}

UpdateRow updateOne(const Session& session, const LoadedImage& image, BusSession bus, int serialNo,
                    const std::string& newVersion) {
    ConsoleOperator& op = session.op;
    SerialFacility& serial = session.serial;
    op.showProgress(
        ProgressLine(op.text(TextId::progressPrefix), image.payloadLength, [&serial] { return serial.now(); }));

    // Each controller's update is an operation of its own, as a click on the button is.
    OperationContext ctx = session.context(bus);
    const auto start = serial.now();
    const UpdateOutcome outcome = updateFirmware(ctx, image, serialNo, session.invocation.netAdr.value_or(0));
    const double seconds = std::chrono::duration<double>(serial.now() - start).count();
    op.endProgress();
    op.finishLog();

    return UpdateRow{
        .serialNo = serialNo,
        .oldVersion = outcome.device ? versionText(outcome.device->FwMajor, outcome.device->FwMinor) : kUnknown,
        .newVersion = outcome.succeeded() ? newVersion : kUnknown,
        .result = outcome.ending,
        .seconds = seconds,
        .succeeded = outcome.succeeded(),
    };
}

}  // namespace

ExitStatus runUpdate(const Session& session) {
    ConsoleOperator& op = session.op;
    const Invocation& invocation = session.invocation;
    op.answers.file = invocation.imageFile;
    op.answers.yes = invocation.yes;
    const std::optional<LoadedImage> image = loadImage(op, std::filesystem::current_path()).image;
    op.finishLog();
    if (!image) return kFailure;
    const std::optional<std::string> port = choosePort(session);
    if (!port) return kFailure;

    // Every controller starts in the link the batch started in, whatever the one before left.
    const BusSession batchStart{*port};
    const std::string newVersion = imageVersion(op, invocation.imageFile);
    std::vector<UpdateRow> rows;
    bool allSucceeded = true;
    for (std::size_t i = 0; i < invocation.serialNos.size(); ++i) {
        const int serialNo = invocation.serialNos[i];
        if (invocation.serialNos.size() > 1)
            op.aside("--- S/N " + std::to_string(serialNo) + " (" + std::to_string(i + 1) + " of " +
                     std::to_string(invocation.serialNos.size()) + ") ---");
        const UpdateRow row = updateOne(session, *image, batchStart, serialNo, newVersion);
        allSucceeded = allSucceeded && row.succeeded;
        rows.push_back(row);

        nlohmann::json result = resultJson("update", row.succeeded, op.logLines());
        result["serial"] = row.serialNo;
        result["old_firmware"] = row.oldVersion;
        result["new_firmware"] = row.newVersion;
        result["result"] = row.result;
        result["seconds"] = row.seconds;
        session.result(result);
    }
    op.aside("\n" + summaryTable(rows));
    return allSucceeded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
