/*
 * Turns the session's stop into a check made between controllers.
 */
#include "site/batch_stop.h"

#include <string>
#include <utility>

namespace trovex::site {

bool BatchStop::stopped() {
    if (!session_.stop.requested()) return false;
    // The exchange sets the flag and returns its old value, so repeated calls after a stop add no
    // second note.
    if (!std::exchange(noted_, true))
        session_.op.note("stopped by " + session_.stoppedBy() + ": the controllers left are not updated");
    return true;
}

const StopRequest& BatchStop::updateOf(int serialNo) {
    session_.announceStop({StopStep::Kind::Update, serialNo});
    return runsToItsEnd_;
}

}  // namespace trovex::site
