/*
 * Takes the width from the console's screen buffer info, which is refused for a handle that is no
 * console.
 */
#include "cli/terminal_width.h"

#include <windows.h>

namespace trovex::cli {

std::optional<std::size_t> terminalColumns(StandardStream stream) {
    const HANDLE console = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) return std::nullopt;
    // Both edges belong to the window, so columns 0 to 79 make 80.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns <= 0) return std::nullopt;
    return static_cast<std::size_t>(columns);
}

}  // namespace trovex::cli
