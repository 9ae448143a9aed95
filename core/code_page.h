#pragma once

#include "core/bytes.h"

#include <string>
#include <string_view>

namespace trovex {

// Bytes on the wire and in image files are in the controllers' code page,
// Windows-1251. A byte the code page leaves undefined becomes U+FFFD.
std::string ansiToUtf8(const Bytes& ansi);
// A character the code page cannot hold becomes "?".
Bytes utf8ToAnsi(std::string_view utf8);

// Whether the system converts text of the named code page (an iconv name such as
// "WINDOWS-1251" or "CP1251") to and from UTF-8.
bool codePageConvertible(const char* name);
// The same for the controllers' code page. Without it the two conversions above give
// nothing, and whoever shows converted text says why.
bool ansiConvertible();

}  // namespace trovex
