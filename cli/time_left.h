#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace trovex::cli {

// A time as a console shows what is left: "m:ss".
std::string durationText(double seconds);

// The time left of a run of like steps, from the pace of those done so far.
class TimeLeft {
public:
    using Clock = std::chrono::steady_clock;

    explicit TimeLeft(std::function<Clock::time_point()> now);

    // "2:31 left" once `done` of `total` steps are done; none at the first call, which starts the
    // clock, nor before a step is done.
    std::optional<std::string> after(std::size_t done, std::size_t total);

private:
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> start_;
    std::size_t doneAtStart_ = 0;
};

}  // namespace trovex::cli
