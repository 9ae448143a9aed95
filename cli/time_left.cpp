/*
 * Estimates the time left from the average time per step since the first call.
 */
#include "cli/time_left.h"

#include <cstdio>

namespace trovex::cli {

std::string durationText(double seconds) {
    // Adding a half rounds to the nearest second: 59.6 becomes 60 and shows as "1:00".
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

TimeLeft::TimeLeft(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::optional<std::string> TimeLeft::after(std::size_t done, std::size_t total) {
    const Clock::time_point now = now_();
    if (!start_) {
        // Steps done before the first call took an unknown time, so they are kept out of the pace.
        start_ = now;
        doneAtStart_ = done;
        return std::nullopt;
    }
    // Keeps the division below from a zero count and total - done from wrapping.
    if (done <= doneAtStart_ || done > total) return std::nullopt;
    // Started at 2 of 10 and at 5 six seconds later: 2 s a step, so the 5 left give "0:10 left".
    const double perStep =
        std::chrono::duration<double>(now - *start_).count() / static_cast<double>(done - doneAtStart_);
    return durationText(perStep * static_cast<double>(total - done)) + " left";
}

}  // namespace trovex::cli
