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

}  // namespace

std::unique_ptr<SerialPort> OpenComInMode(OperationContext& ctx) {
    const std::string portName = ctx.window.portName();
    if (portName.empty()) {
        ctx.window.showError(kNotSelected);
        return nullptr;
    }

    PortFailure failure;
    std::unique_ptr<SerialPort> port = ctx.serial.open(portName, failure);
    if (!port) {
        ctx.window.showError(kCannotOpen + quotedPort(portName), reasonText(ctx.window, failure));
        return nullptr;
    }

    const std::int32_t mode = ctx.state.oComMode;
    const LineSettings settings{kSpeedTable[speedIndex(mode)], kEventByteTable[framingIndex(mode)]};
    if (!port->setLine(settings, failure)) {
        ctx.window.showError(kCannotConfigure + std::string(kSpeedFor) + quotedPort(portName),
                             reasonText(ctx.window, failure));
        return nullptr;
    }
    if (!port->setReadsReturnAtOnce(failure)) {
        ctx.window.showError(kCannotConfigure + std::string(kTimeoutsFor) + quotedPort(portName),
                             reasonText(ctx.window, failure));
        return nullptr;
    }
    return port;
}

}  // namespace trovex
