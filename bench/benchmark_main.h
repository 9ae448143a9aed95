#pragma once

#include <cstdio>
#include <exception>

namespace trovex::bench {

// The exit status of a benchmark run: 0 when `run` says every measurement held. A failure is
// caught here, after the folders and buses `run` owns have been cleaned up on the way out.
template <class Run>
int benchmarkMain(const char* name, Run run) {
    try {
        return run() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s benchmark: %s\n", name, error.what());
        return 1;
    }
}

}  // namespace trovex::bench
