#pragma once

#include "link/serial_facility.h"
#include "operation/port_failure.h"
#include "tests/support/recording_operator.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace trovex {

// A port failure as an English-speaking operator reads it, for tests' messages.
inline std::string englishReason(const PortFailure& failure) { return reasonText(RecordingOperator{}, failure); }

inline std::ostream& operator<<(std::ostream& out, const PortFailure& failure) { return out << englishReason(failure); }

// What a call on the serial seam failed with; none when it went through.
template <class Call>
std::optional<PortFailure> failureOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const SerialError& error) {
        return error.failure();
    }
    return std::nullopt;
}

// The reason a call on the serial seam failed for; none when it went through.
template <class Call>
std::optional<PortFailure::Reason> reasonOf(Call&& call) {
    const std::optional<PortFailure> failure = failureOf(std::forward<Call>(call));
    return failure ? std::optional(failure->reason) : std::nullopt;
}

}  // namespace trovex
