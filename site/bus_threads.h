#pragma once

#include "site/bus_events.h"
#include "core/exit_status.h"
#include "core/stop_request.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace trovex::site {

// What one bus's work in a phase came to.
struct BusEnd {
    ExitStatus status = kFailure;
    BusOutcome outcome;
};

// One phase of a site's command: `work` for every bus, in the buses' order, on threads of their
// own, at most `jobs` at once (all when none, each bus on its own thread), the events told of each
// start and end. One bus's failure, even
// an exception, ends that bus only. A bus still waiting for its turn when `stop` is requested
// does not start. Returns when every bus has ended, their ends in the buses' order.
std::vector<BusEnd> runOnEachBus(const std::vector<BusName>& buses, std::optional<int> jobs, const StopRequest& stop,
                                 BusEvents& events, const std::function<BusEnd(std::size_t bus)>& work);

// The exit status of a site: the worst of its buses'.
ExitStatus worstOf(const std::vector<BusEnd>& ends);

}  // namespace trovex::site
