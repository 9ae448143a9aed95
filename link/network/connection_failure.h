#pragma once

#include "link/serial_facility.h"

namespace trovex {

// What a getaddrinfo error means to the operator.
PortFailure resolveFailure(int gaiError);
// What an error number (errno, or WSAGetLastError() on Windows) from connecting means to the operator.
PortFailure connectFailure(int error);
// What one from sending or receiving on an open connection means to the operator.
PortFailure connectionIoFailure(int error);

}  // namespace trovex
