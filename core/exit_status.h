#pragma once

namespace trovex {

// The program's exit status, as --help and the README document it.
enum ExitStatus : int {
    kSuccess = 0,
    kFailure = 1,   // a device or port failure
    kBadUsage = 2,  // unknown commands or options, values out of range, a missing file
};

}  // namespace trovex
