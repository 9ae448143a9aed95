/*
 * Adds a bar and, when transferPace gives one, the pace to a progress line. Time is counted from
 * the first call and the start is never reset, so each transfer needs an object of its own.
 */
#include "cli/progress_bar.h"

#include "cli/transfer_pace.h"
#include "core/shell/progress_lines.h"

namespace trovex::cli {
namespace {

constexpr int kBarWidth = 20;

std::string bar(int percent) {
    // Rounded down, so 47 gives 9 marks and 11 dots, and the bar is full only at 100. The
    // percentage must lie within 0 to 100, or a count turns negative before the cast.
    const int filled = percent * kBarWidth / 100;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
}

}  // namespace

ProgressBar::ProgressBar(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::string ProgressBar::onTerminal(std::string_view line, const Progress& progress) {
    const Clock::time_point now = now_();
    if (!start_) start_ = now;
    std::string shown = std::string(line) + " " + bar(progressPercent(progress));
    const double seconds = std::chrono::duration<double>(now - *start_).count();
    if (const std::optional<std::string> pace = transferPace(progress, seconds)) shown += " " + *pace;
    return shown;
}

}  // namespace trovex::cli
