#pragma once

#include "link/serial_facility.h"
#include "operation/operation_context.h"

#include <memory>

namespace trovex {

// Opens the bus's port with the settings of its link mode. On failure it has shown the
// error box, left nothing open and returns null. Destroying the port closes it.
std::unique_ptr<SerialPort> openInLinkMode(OperationContext& ctx);

// A controller whose bootloader runs answers only in the loader link: closes `port`, pauses
// `pauseMs`, and opens the bus's port again in LinkMode::Loader, which the bus keeps. False, with
// `port` null, when it did not open; the error box has said why.
bool reopenInLoaderLink(OperationContext& ctx, std::unique_ptr<SerialPort>& port, int pauseMs = 0);

}  // namespace trovex
