#pragma once

#include <string>

namespace trovex {

// What an errno from opening or driving a port means to the operator.
std::string portFailureReason(int error);

}  // namespace trovex
