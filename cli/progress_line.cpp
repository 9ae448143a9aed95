/*
 * Recognises progress lines in a log and prepares them for display. The number percentOf finds is
 * what onTerminal and printedOffTerminal take; the first keeps a start time, the second the last
 * step printed. Neither is reset, so an object serves one transfer.
 */
#include "cli/progress_line.h"

#include "cli/time_left.h"

#include <algorithm>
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
    // 1536 bytes a second shows as "1.5 KiB/s", 800 as "800 B/s".
    if (bytesPerSecond >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
    return text;
}

}  // namespace

ProgressLine::ProgressLine(std::string prefix, std::uint64_t totalBytes, std::function<Clock::time_point()> now)
    : prefix_(std::move(prefix)), totalBytes_(totalBytes), now_(std::move(now)) {}

std::optional<int> ProgressLine::percentOf(std::string_view line) const {
    if (!line.starts_with(prefix_) || !line.ends_with('%')) return std::nullopt;
    const std::string_view number = line.substr(prefix_.size(), line.size() - prefix_.size() - 1);
    // Three digits are enough for 100 and keep the sum below far from overflowing.
    if (number.empty() || number.size() > 3) return std::nullopt;
    int percent = 0;
    for (const char digit : number) {
        if (digit < '0' || digit > '9') return std::nullopt;
        percent = percent * 10 + (digit - '0');
    }
    if (percent > 100) return std::nullopt;
    return percent;
}

std::string ProgressLine::onTerminal(std::string_view line, int percent) {
    const Clock::time_point now = now_();
    if (!start_) start_ = now;
    std::string shown = std::string(line) + " " + bar(percent);
    const double seconds = std::chrono::duration<double>(now - *start_).count();
    // With 200000 bytes in all, 25 % after 10 seconds means 50000 done at 5000 a second, shown as
    // "4.9 KiB/s", and 30 seconds left for the other 150000.
    const double done = static_cast<double>(totalBytes_) * percent / 100;
    // The first call has no time elapsed and 0 % has no bytes done; either would lead to a
    // division by zero, so such a line gets the bar alone.
    if (seconds <= 0 || done <= 0) return shown;
    const double rate = done / seconds;
    shown += " " + rateText(rate);
    if (percent < 100) shown += ", " + durationText((static_cast<double>(totalBytes_) - done) / rate) + " left";
    return shown;
}

bool ProgressLine::printedOffTerminal(int percent) {
    // lastStep_ starts at -1 so that step 0 counts as new: of 0, 4, 10, 19 and 35, the lines for
    // 0, 10 and 35 are printed. A percentage that falls back prints nothing.
    const int step = percent / kStep;
    if (step <= lastStep_) return false;
    lastStep_ = step;
    return true;
}

}  // namespace trovex::cli
