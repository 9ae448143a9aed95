#pragma once

#include <string>
#include <string_view>

namespace trovex {

// Windows speaks UTF-16 where the program's text is UTF-8. What is not valid in the source
// becomes U+FFFD.
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace trovex
