#pragma once

#include "site/step_session.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace trovex::cli {

// What the first stop from outside says at once on standard error. The command prepares the line
// before each step; the handler, which may not allocate or lock, only writes it as it stands.

// From now on the first stop says `line` (a line end is added; a line too long is cut).
void prepareStopAnnouncement(std::string_view line);
// The line prepared last, with its line end; empty before the first. Safe in a signal handler.
std::string_view preparedStopAnnouncement() noexcept;

// The stop handler's alternative to writing the prepared line itself: true when a watch (below) has
// taken the announcement over and been woken to make it. Safe in a signal handler.
bool handOverStopAnnouncement() noexcept;

// While one lives, the first stop's announcement is made by `announce`, given the prepared line
// without its line ends, on a thread of the watch's own and at once, rather than written by the
// handler: a live view that owns the terminal prints it among its lines. One at a time.
class StopAnnouncementWatch {
public:
    explicit StopAnnouncementWatch(std::function<void(std::string_view line)> announce);
    // From now on the handler writes the line again; one handed over already is announced first.
    ~StopAnnouncementWatch();
    StopAnnouncementWatch(const StopAnnouncementWatch&) = delete;
    StopAnnouncementWatch& operator=(const StopAnnouncementWatch&) = delete;

private:
    void watch();

    std::function<void(std::string_view line)> announce_;
    std::atomic<bool> closing_{false};
    std::thread thread_;
};

// What a stop does, by the step it comes in.
inline constexpr std::string_view kStoppingTheCommand = "stopping; Ctrl+C again ends now";
inline constexpr std::string_view kStoppingTheScan = "stopping the scan; Ctrl+C again ends now";
inline constexpr std::string_view kStoppingEveryBus =
    "stopping every bus after the controller it is updating; Ctrl+C again ends now";
inline std::string stoppingAfterTheUpdateOf(int serialNo) {
    return "stopping after S/N " + std::to_string(serialNo) + "; Ctrl+C again ends now and leaves it in its bootloader";
}

// What a stop does in `step`, as one of the texts above.
std::string stopAnnouncement(const site::StopStep& step);

}  // namespace trovex::cli
