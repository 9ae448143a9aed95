#pragma once

#include "scan/scan_state.h"

namespace trovex {

// How long the search listens for an answer to a range request.
constexpr int kListenMs = 100;

// Writes the current frame without waiting for it to go, listens up to kListenMs for any byte,
// and reads and drops whatever came. True when something was heard. A port that fails is noted
// (port_failure.h) and counts as heard, as a listen that cannot be started does; nothing is sent
// on it again.
bool sendAndListen(ScanState& scan);

// Writes the quiet-line request nine times; the line is quiet when at most one of the last
// eight was heard. The first does not count. A failed port is not quiet.
bool lineIsQuiet(ScanState& scan);

}  // namespace trovex
