#pragma once

#include <string>
#include <string_view>

namespace trovex {

// A text as a message box shows it: every line end - CR LF, LF, a lone CR, or
// the CR CR LF of the image description's title - becomes one line break "\n".
std::string boxText(std::string_view text);

}  // namespace trovex
