#pragma once

#include "sim/bus.h"

#include <csignal>
#include <functional>

namespace trovex::sim {

// Serves the bus on a pseudo-terminal master in real time: what the tool writes goes to the
// devices at the speed the tool set on the slave, and their answers go back paced at that
// speed. Runs until `stop` is set; the signals that set it must be blocked by the caller and
// are let through, by `waitMask`, only while it waits.
// `handingOver`, when given, sees each batch of device bytes right before it goes to the
// tool's end of the line (a benchmark times the tool from there).
using HandOverObserver = std::function<void(const Bytes&)>;
void servePty(Bus& bus, int master, const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
              const HandOverObserver& handingOver = {});

}  // namespace trovex::sim
