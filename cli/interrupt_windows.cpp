#include "cli/interrupt.h"

#include "cli/stop_announcement.h"

#include <windows.h>

#include <atomic>

namespace trovex::cli {
namespace {

constexpr int kNoEvent = -1;  // CTRL_C_EVENT is 0

StopRequest* interruptStops = nullptr;
std::atomic<int> firstEvent{kNoEvent};

// Set once the command is over; it lives as long as the process, so a waiting handler never
// finds it closed.
HANDLE commandOver() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

bool requestStopOnce(DWORD event) {
    int none = kNoEvent;
    if (!firstEvent.compare_exchange_strong(none, static_cast<int>(event))) return false;
    interruptStops->request();
    // A live view drawn on the console prints it among its lines.
    if (handOverStopAnnouncement()) return true;
    const std::string_view announcement = preparedStopAnnouncement();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), announcement.data(), static_cast<DWORD>(announcement.size()), &written,
              nullptr);
    return true;
}

// The system calls this on a thread of its own for each event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // Passed on, a later one reaches the system's handler, which ends the program at once
            // and closes its port.
            return requestStopOnce(event) ? TRUE : FALSE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            requestStopOnce(event);
            // The system ends the process when this returns, or when the time it allows is up.
            WaitForSingleObject(commandOver(), INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(StopRequest& stop) {
    interruptStops = &stop;
    firstEvent = kNoEvent;
    ResetEvent(commandOver());
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    SetEvent(commandOver());
}

std::string_view interruptName() {
    switch (firstEvent.load()) {
        case CTRL_C_EVENT:
            return "Ctrl+C";
        case CTRL_BREAK_EVENT:
            return "Ctrl+Break";
        case CTRL_CLOSE_EVENT:
            return "closing the console";
        case CTRL_LOGOFF_EVENT:
            return "logging off";
        case CTRL_SHUTDOWN_EVENT:
            return "shutting down";
        default:
            return "a stop request";
    }
}

}  // namespace trovex::cli
