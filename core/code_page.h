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

}  // namespace trovex
