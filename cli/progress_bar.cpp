#include "cli/progress_bar.h"

#include "cli/time_left.h"
#include "core/shell/progress_lines.h"

#include <cstdio>

namespace trovex::cli {
namespace {

constexpr int kBarWidth = 20;
constexpr int kStep = 10;

std::string bar(int percent) {
    const int filled = percent * kBarWidth / 100;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
}

std::string rateText(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::string ProgressBar::onTerminal(std::string_view line, const Progress& progress) {
    const Clock::time_point now = now_();
    if (!start_) start_ = now;
    const int percent = progressPercent(progress);
    std::string shown = std::string(line) + " " + bar(percent);
    const double seconds = std::chrono::duration<double>(now - *start_).count();
    const double total = static_cast<double>(progress.total);
    const double done = percent == 100 ? total : static_cast<double>(progress.done);
    if (seconds <= 0 || done <= 0) return shown;
    const double rate = done / seconds;
    shown += " " + rateText(rate);
    if (percent < 100) shown += ", " + durationText((total - done) / rate) + " left";
    return shown;
}

bool ProgressBar::printedOffTerminal(const Progress& progress) {
    const int step = progressPercent(progress) / kStep;
    if (step <= lastStep_) return false;
    lastStep_ = step;
    return true;
}

}  // namespace trovex::cli
