#pragma once

#include "link/serial_facility.h"

#include <windows.h>

namespace trovex {

// What a GetLastError() code from opening or configuring a port means to the operator.
PortFailure openFailure(DWORD error);
// What one from driving an open port (reading, writing, waiting) means to the operator.
PortFailure ioFailure(DWORD error);

}  // namespace trovex
