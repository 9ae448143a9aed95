#include "cli/interrupt.h"

#include <csignal>

namespace trovex::cli {
namespace {

StopRequest* interruptStops = nullptr;

void requestStop(int) {
    if (interruptStops != nullptr) interruptStops->request();
}

}  // namespace

void stopOnInterrupt(StopRequest& stop) {
    interruptStops = &stop;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace trovex::cli
