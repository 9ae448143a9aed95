/*
 * Opens the bus's serial port and turns a refusal into an error box. openInLinkMode() reads the
 * port name and link mode from ctx.bus at the moment of the call, so a changed mode takes effect
 * only through a new open, which is what reopenInLoaderLink() does. Both of its failure paths go
 * through showOpenError(), which also leaves the text in ctx.openError.
 */
#include "operation/port_access.h"

#include "link/link_mode.h"
#include "link/port_opening.h"
#include "operation/port_failure.h"

#include <string>
#include <utility>
#include <variant>

namespace trovex {
namespace {

// Fixed English texts, the same in both languages.
constexpr const char* kNotSelected = "Comport is not selected!";
constexpr const char* kCannotOpen = "Not possible to open a port";
constexpr const char* kCannotConfigure = "Not possible to configure the";
constexpr const char* kSpeedFor = " port speed for";
constexpr const char* kTimeoutsFor = " timeouts for";

std::string quotedPort(const std::string& portName) { return " \"" + portName + "\"!"; }

// The box names the step that failed.
std::string refusedText(OpenStep step, const std::string& portName) {
    switch (step) {
        case OpenStep::Open:
            return kCannotOpen + quotedPort(portName);
        case OpenStep::SetLine:
            return kCannotConfigure + std::string(kSpeedFor) + quotedPort(portName);
        // Shares the text after the switch; for port COM3 it reads: Not possible to configure the
        // timeouts for "COM3"!
        case OpenStep::SetReadsReturnAtOnce:
            break;
    }
    return kCannotConfigure + std::string(kTimeoutsFor) + quotedPort(portName);
}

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
    PortOpening opening = openPort(ctx.serial, portName, {linkBaud(mode), replyEndByte(mode)});
    if (const auto* refused = std::get_if<PortRefused>(&opening)) {
        showOpenError(ctx, refusedText(refused->step, portName), reasonText(ctx.op, refused->reason));
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<SerialPort>>(opening));
}

bool reopenInLoaderLink(OperationContext& ctx, std::unique_ptr<SerialPort>& port, int pauseMs) {
    // Set before the open, which takes its speed and reply end byte from the mode. It stays Loader
    // even when the open fails.
    ctx.bus.linkMode = LinkMode::Loader;
    // The old port is closed first, since the same one is opened again below; after a failure the
    // caller holds null, not the old port.
    port.reset();
    if (pauseMs > 0) ctx.serial.sleep(pauseMs);
    port = openInLinkMode(ctx);
    return port != nullptr;
}

}  // namespace trovex
