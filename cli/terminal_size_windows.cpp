#include "cli/terminal_size.h"

#include <windows.h>

namespace trovex::cli {

TerminalSize terminalSize(StandardStream stream) {
    const HANDLE console = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) return {};
    // The window onto the console's buffer, which is what the user sees.
    const auto known = [](int count) { return count > 0 ? std::optional<std::size_t>(count) : std::nullopt; };
    return {known(info.srWindow.Right - info.srWindow.Left + 1), known(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

}  // namespace trovex::cli
