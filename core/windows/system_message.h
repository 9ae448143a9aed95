#pragma once

#include <windows.h>

#include <string>

namespace trovex {

// The system's own words for an error code, in UTF-8, without the full stop and line end
// the system ends them with.
std::string systemMessage(DWORD error);

}  // namespace trovex
