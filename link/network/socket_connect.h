#pragma once

#include "link/network/host_lookup.h"
#include "link/network/unique_socket.h"

#include <chrono>

namespace trovex {

// Each system's half of connecting; TcpConnection::open tries the addresses in turn with them.

// Readies the system's sockets before the first lookup or socket.
void startSockets();
// The error number of a connect that ran out of time.
int connectTimedOutError();
// A connected socket with Nagle's delay off, or an invalid one and the attempt's error number
// (errno, or WSAGetLastError() on Windows) in `error`.
UniqueSocket connectOne(const SocketAddress& address, std::chrono::steady_clock::time_point deadline, int& error);

}  // namespace trovex
