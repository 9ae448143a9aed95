#pragma once

#include "link/port_failure.h"
#include "tests/support/recording_operator.h"

#include <ostream>
#include <string>

namespace trovex {

// A port failure as an English-speaking operator reads it, for tests' messages.
inline std::string englishReason(const PortFailure& failure) { return reasonText(RecordingOperator{}, failure); }

inline std::ostream& operator<<(std::ostream& out, const PortFailure& failure) { return out << englishReason(failure); }

}  // namespace trovex
