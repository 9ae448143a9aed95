#pragma once

#include <cstddef>
#include <optional>

namespace trovex::cli {

enum class StandardStream { Output, Error };

// How much a terminal shows; each none when it does not say.
struct TerminalSize {
    std::optional<std::size_t> columns;
    std::optional<std::size_t> rows;
};

// The size of the terminal `stream` shows on now (a window may be resized at any time); none known
// when it is no terminal.
TerminalSize terminalSize(StandardStream stream);

}  // namespace trovex::cli
