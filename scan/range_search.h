#pragma once

#include "scan/scan_state.h"

namespace trovex {

// Asks windows of serial numbers in increasing order, narrowing those that answer until one
// number is left, which reportDevice reports, and growing past those that stay silent, until the
// top. The front end's messages are processed after every listen; a stop or a failed port ends it
// there.
void searchRanges(ScanState& scan);

}  // namespace trovex
