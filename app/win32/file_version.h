#pragma once

#include <string>

namespace trovex::win32 {

// The running executable's file version from its version resource, "1.6.3.62"; empty when it
// carries none.
std::string GetFileVersionText();

}  // namespace trovex::win32
