#include "cli/virtual_terminal_windows.h"

namespace trovex::cli {

VirtualTerminalOutput::VirtualTerminalOutput(HANDLE output) : output_(output) {
    DWORD mode = 0;
    if (!GetConsoleMode(output_, &mode)) return;  // no console: a file, a pipe or NUL
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) {
        drawsSequences_ = true;
        return;
    }
    // Consoles before Windows 10 refuse the flag.
    if (!SetConsoleMode(output_, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return;
    modeBefore_ = mode;
    drawsSequences_ = true;
}

VirtualTerminalOutput::~VirtualTerminalOutput() {
    if (modeBefore_) SetConsoleMode(output_, *modeBefore_);
}

}  // namespace trovex::cli
