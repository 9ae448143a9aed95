#pragma once

// The socket holder under one name for the shared code: a POSIX socket is a file descriptor, a
// Winsock one is not.
#ifdef _WIN32
#include "link/network/unique_socket_windows.h"
#else
#include "core/unique_fd.h"

namespace trovex {
using UniqueSocket = UniqueFd;
}  // namespace trovex
#endif
