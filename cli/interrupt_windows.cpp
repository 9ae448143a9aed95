#include "cli/interrupt.h"

#include <windows.h>

#include <atomic>

namespace trovex::cli {
namespace {

StopRequest* interruptStops = nullptr;
std::atomic<bool> interrupted{false};

// The system calls this on a thread of its own for each Ctrl+C.
BOOL WINAPI requestStop(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    // Passed on, the second one reaches the system's handler, which ends the program at once and
    // closes its port.
    if (interrupted.exchange(true)) return FALSE;
    if (interruptStops != nullptr) interruptStops->request();
    return TRUE;
}

}  // namespace

void stopOnInterrupt(StopRequest& stop) {
    interruptStops = &stop;
    interrupted = false;
    SetConsoleCtrlHandler(requestStop, TRUE);
}

}  // namespace trovex::cli
