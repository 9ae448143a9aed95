#pragma once

#include "link/operation_context.h"
#include "link/serial_facility.h"

#include <memory>

namespace trovex {

// Opens the port named in the port list with the settings of the link mode
// `ctx.state.oComMode`. On failure it has shown the error box, left nothing
// open and returns null. Destroying the port closes it.
std::unique_ptr<SerialPort> OpenComInMode(OperationContext& ctx);

}  // namespace trovex
