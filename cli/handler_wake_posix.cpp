#include "cli/handler_wake.h"

#include <semaphore.h>

#include <cerrno>
#include <mutex>

namespace trovex::cli {
namespace {

sem_t wake;
std::once_flag opened;

}  // namespace

void openHandlerWake() {
    std::call_once(opened, [] { sem_init(&wake, 0, 0); });
}

void wakeFromHandler() noexcept { sem_post(&wake); }

void waitForHandlerWake() {
    // A signal coming to this thread ends the wait early: it waits on.
    while (sem_wait(&wake) != 0 && errno == EINTR) {
    }
}

}  // namespace trovex::cli
