#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::cli {

// The update's progress line, "Progress - N%", as a console shows it: on a terminal with a bar,
// the transfer rate and the time left; elsewhere one line for each further 10 %.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // `prefix` is the progress text before the number; `totalBytes` the image's payload.
    ProgressLine(std::string prefix, std::uint64_t totalBytes, std::function<Clock::time_point()> now);

    // The percentage a log line shows, when it is a progress line.
    std::optional<int> percentOf(std::string_view line) const;

    // The line as a terminal shows it. The first progress line starts the clock of the rate.
    std::string onTerminal(std::string_view line, int percent);
    // Whether the line off a terminal is printed: the first one and one per further 10 %.
    bool printedOffTerminal(int percent);

private:
    std::string prefix_;
    std::uint64_t totalBytes_;
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> start_;
    int lastStep_ = -1;
};

}  // namespace trovex::cli
