#pragma once

#include "link/operation_context.h"

namespace trovex {

// The bus scan button: starts a scan when none runs. A click that arrives while one runs (its
// handler nested in the scan's message processing) only asks it to stop; the scan ends at its
// next test. The scan checks that the line is quiet, searches the serial numbers, then runs the
// direct address scan when it found nothing, else the sub-network scan of every Torvo-Net
// converter found; it always ends with the port closed, the final line and the caption "Scan".
void startOrStopScan(OperationContext& ctx);

}  // namespace trovex
