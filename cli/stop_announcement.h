#pragma once

#include "site/step_session.h"

#include <string>
#include <string_view>

namespace trovex::cli {

// What the first stop from outside says at once on standard error. The command prepares the line
// before each step; the handler, which may not allocate or lock, only writes it as it stands.

// From now on the first stop says `line` (a line end is added; a line too long is cut).
void prepareStopAnnouncement(std::string_view line);
// The line prepared last, with its line end; empty before the first. Safe in a signal handler.
std::string_view preparedStopAnnouncement() noexcept;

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
