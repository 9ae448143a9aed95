#pragma once

#include "sim/bus.h"

#include <csignal>

namespace trovex::sim {

// Serves the bus on a pseudo-terminal master in real time: what the tool writes goes to the
// devices at the speed the tool set on the slave, and their answers go back paced at that
// speed. Runs until `stop` is set; the signals that set it must be blocked by the caller and
// are let through, by `waitMask`, only while it waits.
void servePty(Bus& bus, int master, const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

}  // namespace trovex::sim
