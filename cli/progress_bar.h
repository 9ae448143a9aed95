#pragma once

#include "core/operator.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::cli {

// The update's progress line as a terminal shows it: with a bar, the transfer rate and the time
// left, drawn from the progress values.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressBar(std::function<Clock::time_point()> now);

    // The line as a terminal shows it. The first progress starts the clock of the rate.
    std::string onTerminal(std::string_view line, const Progress& progress);

private:
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> start_;
};

}  // namespace trovex::cli
