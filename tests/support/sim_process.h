#pragma once

#include "tests/support/child_process.h"

#include <chrono>
#include <string>
#include <vector>

namespace trovex::test {

// The built trovex-sim (TROVEX_SIM_EXE, set by the trovex_sim_process target) running with
// the given arguments.
class SimProcess : public ChildProcess {
public:
    // A simulated device answers within the tool's listen however busy the machine is.
    explicit SimProcess(std::vector<std::string> arguments) : ChildProcess(TROVEX_SIM_EXE, std::move(arguments)) {
        runAheadOfOrdinaryWork();
    }

    // True once it has printed its "ready" line.
    bool waitUntilReady(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return readUntil([](const std::string& printed) { return printed.find("\nready\n") != std::string::npos; },
                         limit);
    }
};

}  // namespace trovex::test
