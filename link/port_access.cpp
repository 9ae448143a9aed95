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

    PortFailure failure;
    std::unique_ptr<SerialPort> port = ctx.serial.open(portName, failure);
    if (!port) {
        showOpenError(ctx, kCannotOpen + quotedPort(portName), reasonText(ctx.op, failure));
        return nullptr;
    }

    const std::int32_t mode = ctx.bus.linkMode;
    const LineSettings settings{kSpeedTable[speedIndex(mode)], kEventByteTable[framingIndex(mode)]};
    if (!port->setLine(settings, failure)) {
        showOpenError(ctx, kCannotConfigure + std::string(kSpeedFor) + quotedPort(portName),
                             reasonText(ctx.op, failure));
        return nullptr;
    }
    if (!port->setReadsReturnAtOnce(failure)) {
        showOpenError(ctx, kCannotConfigure + std::string(kTimeoutsFor) + quotedPort(portName),
                             reasonText(ctx.op, failure));
        return nullptr;
    }
    return port;
}

bool reopenInLoaderLink(OperationContext& ctx, std::unique_ptr<SerialPort>& port, int pauseMs) {
    ctx.bus.linkMode = cmLoader;
    port.reset();
    if (pauseMs > 0) ctx.serial.sleep(pauseMs);
    port = openInLinkMode(ctx);
    return port != nullptr;
}

}  // namespace trovex
