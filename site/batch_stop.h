#pragma once

#include "core/stop_request.h"
#include "site/step_session.h"

namespace trovex::site {

// The summary's result for a controller a stop left out.
inline constexpr const char* kStoppedResult = "not updated: stopped";

// A batch update's stop, honoured between controllers only: each update runs to its end under a
// stop nothing requests, so no transfer is cut and no controller is left in its bootloader. Once
// the session's stop is requested, every controller left is not updated, with one note for them all.
class BatchStop {
public:
    explicit BatchStop(const StepSession& session) : session_(session) {}

    // Whether the batch has stopped before the next controller; the first time, the note says so.
    bool stopped();
    // The stop the update of `serialNo` runs under. From now on the first stop says it comes after it.
    const StopRequest& updateOf(int serialNo);

private:
    const StepSession& session_;
    const StopRequest runsToItsEnd_;
    bool noted_ = false;
};

}  // namespace trovex::site
