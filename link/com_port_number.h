#pragma once

#include <string_view>

namespace trovex {

// The n of a port named "COMn" (any case, n from 1), or 0 when the name is not of that form.
unsigned comPortNumber(std::string_view portName);

}  // namespace trovex
