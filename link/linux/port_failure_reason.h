#pragma once

#include <string>

namespace trovex {

// What an errno from opening or configuring a port means to the operator.
std::string portFailureReason(int error);
// What an errno from driving an open port (reading, writing, waiting) means to the operator.
std::string ioFailureReason(int error);

}  // namespace trovex
