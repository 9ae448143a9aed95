#pragma once

namespace trovex::cli {

// Ctrl+C (SIGINT) while a command that can be stopped runs. The first one is only noted, for
// the window's message processing to act on; the handler is then the system's again, so a
// second one ends the program at once and the system closes its port.
void catchInterrupt();

// True once for each Ctrl+C caught.
bool takeInterrupt();

}  // namespace trovex::cli
