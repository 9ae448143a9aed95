#include "cli/handler_wake.h"

#include <windows.h>

#include <mutex>

namespace trovex::cli {
namespace {

HANDLE wake = nullptr;
std::once_flag opened;

}  // namespace

void openHandlerWake() {
    // Set at a wake, cleared as a wait takes it.
    std::call_once(opened, [] { wake = CreateEventW(nullptr, FALSE, FALSE, nullptr); });
}

void wakeFromHandler() noexcept { SetEvent(wake); }

void waitForHandlerWake() { WaitForSingleObject(wake, INFINITE); }

}  // namespace trovex::cli
