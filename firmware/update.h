#pragma once

#include "link/operation_context.h"

namespace trovex {

// Firmware update: checks the controller whose serial number stands in seSN, brings it into
// its loader, and serves the loader's requests for the image in stmFirmWare; then waits for
// the new firmware to start and gives the controller back the address in seNetAdr. It cannot
// be stopped; a loader that stays silent, a block request beyond the image and a port that
// goes end it, and the port is closed on every path.
void btProgClick(OperationContext& ctx);

}  // namespace trovex
