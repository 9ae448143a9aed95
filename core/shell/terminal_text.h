#pragma once

#include <string>
#include <string_view>

namespace trovex {

// A text as a terminal may be given it: shown, never obeyed. Control characters (C0 but tab,
// DEL, and the C1 characters U+0080 to U+009F) and bytes that are not UTF-8 are written as
// \xHH, one per byte; line ends (LF, CR LF, CR CR LF) stay, as the texts' own framing.
std::string terminalText(std::string_view text);

// The same for a text that must stay within the line it is shown in, such as what a device or
// the command line gave: its line ends, too, are written as \xHH.
std::string terminalLine(std::string_view text);

}  // namespace trovex
