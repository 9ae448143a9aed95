#pragma once

#include <string>

namespace trovex::qt {

// The file version the executable carries, "1.6.3.62"; empty when it carries none.
std::string GetFileVersionText();

}  // namespace trovex::qt
