#pragma once

#include "core/bytes.h"
#include "device/controller_report.h"
#include "link/serial_facility.h"
#include "operation/exchange.h"
#include "operation/operation_context.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace trovex {

// What a query by network address and one by serial number do differently; the steps around
// these are the same for both.
struct QueryWay {
    // The log-file line that names the controller asked.
    std::string checkingLine;
    Bytes infoRequest;
    // After the info request timed out: the reply to read, asked again in the loader mode.
    // Nothing ends the query without a report.
    std::function<std::optional<ExchangeResult>(OperationContext&, std::unique_ptr<SerialPort>&,
                                                ExchangeResult timedOut)>
        askInLoaderLink;
    // Says that no controller answered.
    std::function<void(OperationContext&)> tellNoAnswer;
    // Fills `report` from what the controller told of itself, after its type and version are
    // shown. False ends the query with the report as it stands.
    std::function<bool(Operator&, const DeviceInfo&, ControllerReport&)> identify;
    // The controller's network address as the configuration request takes it. Nothing ends the
    // query with the report as it stands.
    std::function<std::optional<NetAdr>(OperationContext&, SerialPort&, ControllerReport&)> learnNetAdr;
    int maxInfoLines;
    // How each information line is shown, and whether a line that does not come ends the query
    // (else it counts as empty).
    std::string infoLinePrefix;
    bool missingInfoLineEnds;
};

// Opens the port and asks the controller for its type, version and serial number, its network
// address, memory size and mode, and its information lines, the log view and the log file
// showing each as it comes. Nothing when no controller answered.
std::optional<ControllerReport> queryController(OperationContext& ctx, const QueryWay& way);

}  // namespace trovex
