#pragma once

#include "link/serial_facility.h"

#include <utility>

namespace trovex {

// The serial seam still hands failures to open and configure back beside the result; the
// Win32 port throws them, as it does its I/O failures.
template <typename Action>
bool reportingFailure(PortFailure& failure, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const SerialError& error) {
        failure = error.failure();
        return false;
    }
}

}  // namespace trovex
