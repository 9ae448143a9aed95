/*
 * Divides the bytes done by the time taken and, until the transfer is through, adds the time the
 * rest needs at that rate.
 */
#include "cli/transfer_pace.h"

#include "cli/time_left.h"
#include "core/shell/progress_lines.h"

#include <cstdio>

namespace trovex::cli {
namespace {

std::string rateText(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
    return text;
}

}  // namespace

std::optional<std::string> transferPace(const Progress& progress, double seconds) {
    // At 100 percent the whole total counts as done, whatever progress.done says.
    const bool through = progressPercent(progress) == 100;
    const double total = static_cast<double>(progress.total);
    const double done = through ? total : static_cast<double>(progress.done);
    // Past this check the rate is above zero, so it can be divided by below.
    if (seconds <= 0 || done <= 0) return std::nullopt;
    const double rate = done / seconds;
    std::string pace = rateText(rate);
    // With 2048 of 8192 bytes done in 2 s the rate is 1024, and the 6144 left give "1.0 KiB/s,
    // 0:06 left".
    if (!through) pace += ", " + durationText((total - done) / rate) + " left";
    return pace;
}

}  // namespace trovex::cli
