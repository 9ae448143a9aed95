#include "cli/update_command.h"

#include "cli/json_results.h"
#include "cli/port_choice.h"
#include "cli/progress_line.h"
#include "cli/summary_table.h"
#include "firmware/end_status.h"
#include "firmware/firmware_stream.h"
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
std::string imageVersion(const Window& window, const std::string& path) {
    try {
        ImageFile file(path);
        const auto description =
            readImageDescription(file, descriptionKeywords([&window](TextId id) { return window.text(id); }));
        if (description) return versionText(description->versionMajor, description->versionMinor);
    } catch (const ImageFileError&) {
    }
    return kUnknown;
}

// What the update came to: the loader's report, or else the line or the box it ended with.
std::string resultText(ConsoleWindow& window, const UpdateOutcome& outcome) {
    if (outcome.endStatus && (*outcome.endStatus != 0 || outcome.restarted))
        return endStatusText(window, *outcome.endStatus);
    const std::string box = window.takeLastError();
    if (window.lastLine().empty() && !box.empty()) return box;
    return window.lastLine();
}

UpdateRow updateOne(const Session& session, int serialNo, const std::string& newVersion) {
    ConsoleWindow& window = session.window;
    SerialFacility& serial = session.ctx.serial;
    window.setSerialNo(serialNo);
    if (session.invocation.netAdr) window.setNetAdr(*session.invocation.netAdr);
    window.showProgress(ProgressLine(window.text(IDS_66), payloadLength(session.ctx.state.stmFirmWare),
                                     [&serial] { return serial.now(); }));
    window.takeLastError();

    // Each controller's update is an operation of its own, as a click on the button is.
    OperationContext ctx{window, serial, session.ctx.state};
    const auto start = serial.now();
    const UpdateOutcome outcome = btProgClick(ctx);
    const double seconds = std::chrono::duration<double>(serial.now() - start).count();
    window.endProgress();
    window.finishLog();

    return UpdateRow{
        .serialNo = serialNo,
        .oldVersion = outcome.device ? versionText(outcome.device->FwMajor, outcome.device->FwMinor) : kUnknown,
        .newVersion = outcome.succeeded() ? newVersion : kUnknown,
        .result = resultText(window, outcome),
        .seconds = seconds,
        .succeeded = outcome.succeeded(),
    };
}

}  // namespace

ExitStatus runUpdate(const Session& session) {
    ConsoleWindow& window = session.window;
    const Invocation& invocation = session.invocation;
    window.answers.file = invocation.imageFile;
    window.answers.yes = invocation.yes;
    btLoadImageClick(window, session.ctx.state, std::filesystem::current_path());
    window.finishLog();
    if (session.ctx.state.stmFirmWare.empty() || !choosePort(session)) return kFailure;

    const std::string newVersion = imageVersion(window, invocation.imageFile);
    std::vector<UpdateRow> rows;
    bool allSucceeded = true;
    for (std::size_t i = 0; i < invocation.serialNos.size(); ++i) {
        const int serialNo = invocation.serialNos[i];
        if (invocation.serialNos.size() > 1)
            window.aside("--- S/N " + std::to_string(serialNo) + " (" + std::to_string(i + 1) + " of " +
                         std::to_string(invocation.serialNos.size()) + ") ---");
        const UpdateRow row = updateOne(session, serialNo, newVersion);
        allSucceeded = allSucceeded && row.succeeded;
        rows.push_back(row);

        nlohmann::json result = resultJson("update", row.succeeded, window.logLines());
        result["serial"] = row.serialNo;
        result["old_firmware"] = row.oldVersion;
        result["new_firmware"] = row.newVersion;
        result["result"] = row.result;
        result["seconds"] = row.seconds;
        session.result(result);
    }
    window.aside("\n" + summaryTable(rows));
    return allSucceeded ? kSuccess : kFailure;
}

}  // namespace trovex::cli
