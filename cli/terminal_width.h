#pragma once

#include <cstddef>
#include <optional>

namespace trovex::cli {

enum class StandardStream { Output, Error };

// How many columns the terminal `stream` shows on has; none when it is no terminal or does not say.
std::optional<std::size_t> terminalColumns(StandardStream stream);

}  // namespace trovex::cli
