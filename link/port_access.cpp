/*
 * Opens the serial port named on the bus context, set up for its link mode, and turns a refusal
 * into an error box and a null pointer. The baud rate and the end byte that wakes a reply wait
 * both come from the mode, so the mode must be set before the port is opened. Reopening for the
 * loader relies on that order.
 */
#include "link/port_access.h"

#include "link/link_mode.h"
#include "link/port_failure.h"

#include <string>

namespace trovex {
namespace {

// Fixed English texts, the same in both languages.
constexpr const char* kNotSelected = "Comport is not selected!";
constexpr const char* kCannotOpen = "Not possible to open a port";
constexpr const char* kCannotConfigure = "Not possible to configure the";
constexpr const char* kSpeedFor = " port speed for";
constexpr const char* kTimeoutsFor = " timeouts for";

std::string quotedPort(const std::string& portName) { return " \"" + portName + "\"!"; }

// Keeps the text in ctx.openError as well as showing it; the detail goes only to the box.
void showOpenError(OperationContext& ctx, const std::string& text, const std::string& detail = {}) {
    ctx.openError = text;
    ctx.op.showError(text, detail);
}

}  // namespace

std::unique_ptr<SerialPort> openInLinkMode(OperationContext& ctx) {
    const std::string& portName = ctx.bus.portName;
    if (portName.empty()) {
        showOpenError(ctx, kNotSelected);
        return nullptr;
    }

    const LinkMode mode = ctx.bus.linkMode;
    const LineSettings settings{linkBaud(mode), replyEndByte(mode)};
    // The box names the step that failed; a port opened on the way is closed again.
    std::string failedStep = kCannotOpen + quotedPort(portName);
    try {
        std::unique_ptr<SerialPort> port = ctx.serial.open(portName);
        // Set before the call it describes, so the handler names the step that threw. A speed
        // refused on COM3 reads: Not possible to configure the port speed for "COM3"!
        failedStep = kCannotConfigure + std::string(kSpeedFor) + quotedPort(portName);
        port->setLine(settings);
        failedStep = kCannotConfigure + std::string(kTimeoutsFor) + quotedPort(portName);
        port->setReadsReturnAtOnce();
        return port;
    } catch (const SerialError& error) {
        showOpenError(ctx, failedStep, reasonText(ctx.op, error.failure()));
        return nullptr;
    }
}

bool reopenInLoaderLink(OperationContext& ctx, std::unique_ptr<SerialPort>& port, int pauseMs) {
    ctx.bus.linkMode = LinkMode::Loader;
    // The old port must be closed first, since a port is held for sole use. If reopening fails,
    // the caller's pointer stays null and the link mode stays Loader.
    port.reset();
    if (pauseMs > 0) ctx.serial.sleep(pauseMs);
    port = openInLinkMode(ctx);
    return port != nullptr;
}

}  // namespace trovex
