#pragma once

#include "link/port_failure.h"
#include "tests/support/recording_window.h"

#include <ostream>
#include <string>

namespace trovex {

// A port failure as an English-speaking operator reads it, for tests' messages.
inline std::string englishReason(const PortFailure& failure) { return reasonText(RecordingWindow{}, failure); }

inline std::ostream& operator<<(std::ostream& out, const PortFailure& failure) { return out << englishReason(failure); }

}  // namespace trovex
