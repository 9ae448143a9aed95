/*
 * Lets a stop request end a batch between controllers, while the update under way is handed a
 * separate stop request.
 */
#include "cli/batch_stop.h"

#include "cli/interrupt.h"

#include <string>
#include <utility>

namespace trovex::cli {

bool BatchStop::stopped() {
    if (!session_.stop.requested()) return false;
    // The exchange sets the flag as it tests it, so repeated calls note the stop once.
    if (!std::exchange(noted_, true))
        session_.op.note("stopped by " + std::string(interruptName()) + ": the controllers left are not updated");
    return true;
}

const StopRequest& BatchStop::updateOf(int serialNo) {
    session_.announceStop(stoppingAfterTheUpdateOf(serialNo));
    return runsToItsEnd_;
}

}  // namespace trovex::cli
