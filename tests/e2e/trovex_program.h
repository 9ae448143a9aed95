#pragma once

#include "link/bus_session.h"
#include "operation/operation_context.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_operator.h"

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace trovex::test {

using Arguments = std::vector<std::string>;
using Lines = std::vector<std::string>;

inline Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

struct TrovexRun {
    int status;
    std::string out;
    std::string err;
};

// One run of the built trovex (TROVEX_EXE) to its end, killed when it takes longer than `limit`.
// Its listens are the protocol's, so it runs ahead of the machine's other work, as the
// simulator does.
inline TrovexRun runTrovex(const Arguments& arguments, std::chrono::seconds limit = std::chrono::seconds(30)) {
    ChildProcess program(TROVEX_EXE, arguments);
    program.runAheadOfOrdinaryWork();
    const int status = program.finish(limit);
    return {status, program.out(), program.err()};
}

// The log view after an operation on `portName`, run in-process as the window runs it.
inline Lines operationLines(SerialFacility& serial, const std::string& portName,
                            const std::function<void(OperationContext&)>& operation) {
    RecordingOperator op;
    BusSession session{portName};
    StopRequest stop;
    OperationContext ctx{op, serial, session, stop};
    operation(ctx);
    return op.log;
}

}  // namespace trovex::test
