#pragma once

#include "link/serial_facility.h"

#include <windows.h>

namespace trovex {

// The system's own words for a code (a Winsock one too), for one we have no reason of our own for.
PortFailure systemMessageFailure(DWORD error);

// What a GetLastError() code from opening or configuring a port means to the operator.
PortFailure openFailure(DWORD error);
// What one from driving an open port (reading, writing, waiting) means to the operator.
PortFailure ioFailure(DWORD error);

}  // namespace trovex
