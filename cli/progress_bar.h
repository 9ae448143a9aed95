#pragma once

#include "core/operator.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::cli {

// The update's progress line as a console shows it: on a terminal with a bar, the transfer
// rate and the time left, drawn from the progress values; elsewhere one line for each further 10 %.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressBar(std::function<Clock::time_point()> now);

    // The line as a terminal shows it. The first progress starts the clock of the rate.
    std::string onTerminal(std::string_view line, const Progress& progress);
    // Whether the line off a terminal is printed: the first one and one per further 10 %.
    bool printedOffTerminal(const Progress& progress);

private:
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> start_;
    int lastStep_ = -1;
};

}  // namespace trovex::cli
