#pragma once

#include "link/serial_facility.h"

namespace trovex {

// What an errno from opening or configuring a port means to the operator.
PortFailure openFailure(int error);
// What an errno from driving an open port (reading, writing, waiting) means to the operator.
PortFailure ioFailure(int error);

}  // namespace trovex
