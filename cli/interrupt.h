#pragma once

#include "core/stop_request.h"

#include <string_view>

namespace trovex::cli {

// The stops that come from outside while a command runs: SIGINT (Ctrl+C), SIGTERM and SIGHUP on
// Linux; Ctrl+C, Ctrl+Break and the console's close, log-off and shut-down events on Windows.
// While one of these lives, the first of them requests `stop` and writes the prepared stop
// announcement on standard error, or hands it to the StopAnnouncementWatch that lives. A hang-up
// or termination that comes again changes nothing (a hang-up often comes twice, from the kernel
// and from the shell); a Ctrl+C after the first stop finds the system's handler, which ends the
// program at once, and the system closes its port.
// A signal the program was started with ignored (nohup) stays ignored.
// Windows ends the process when the handler of a close, log-off or shut-down event returns, so
// that handler waits until the command is over: until this is destroyed, or the system's time is up.
class StopOnInterrupt {
public:
    explicit StopOnInterrupt(StopRequest& stop);
    // The system's handling is back.
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;
};

// What requested the stop, as a note names it: "Ctrl+C", "SIGTERM", "closing the console".
std::string_view interruptName();

}  // namespace trovex::cli
