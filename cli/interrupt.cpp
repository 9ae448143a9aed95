/*
 * Turns Ctrl+C into a flag that the handler sets and takeInterrupt reads and clears.
 */
#include "cli/interrupt.h"

#include <csignal>

namespace trovex::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int) { interrupted = 1; }

}  // namespace

void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler serves once: the next Ctrl+C meets the default action, which ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

bool takeInterrupt() {
    if (interrupted == 0) return false;
    interrupted = 0;
    return true;
}

}  // namespace trovex::cli
