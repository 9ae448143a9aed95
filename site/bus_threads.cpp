/*
 * Shares the buses out among worker threads through one atomic counter and collects how each
 * ended. The calling thread reports the begin and the end of the phase, the workers report the
 * start and finish of each bus. Results need no lock, since each index is handed out once and its
 * slot is written by one thread only.
 */
#include "site/bus_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace trovex::site {
namespace {

constexpr const char* kNotStarted = "not started: stopped";

// An exception leaving a thread's function would terminate the whole program, so it becomes a
// failed end here, with its message as the outcome's text.
BusEnd workOf(std::size_t bus, const std::function<BusEnd(std::size_t)>& work) {
    try {
        return work(bus);
    } catch (const std::exception& error) {
        return {kFailure, {BusOutcome::Kind::Failed, error.what()}};
    }
}

}  // namespace

std::vector<BusEnd> runOnEachBus(const std::vector<BusName>& buses, std::optional<int> jobs, const StopRequest& stop,
                                 BusEvents& events, const std::function<BusEnd(std::size_t bus)>& work) {
    std::vector<BusEnd> ends(buses.size());
    events.begin(buses);
    // A work queue: each thread takes the next bus in order until none is left.
    const std::size_t places =
        jobs ? std::min<std::size_t>(static_cast<std::size_t>(*jobs), buses.size()) : buses.size();
    std::atomic<std::size_t> next{0};
    {
        // The inner scope matters: leaving it joins the threads, so all ends are written before
        // events.end() runs and they are returned.
        std::vector<std::jthread> threads;
        for (std::size_t place = 0; place < places; ++place) {
            threads.emplace_back([&] {
                // With 3 buses and 2 places, the threads take 0 and 1, and whichever is free first
                // takes 2.
                for (std::size_t bus = next++; bus < buses.size(); bus = next++) {
                    if (stop.requested()) {
                        ends[bus] = {kFailure, {BusOutcome::Kind::Stopped, kNotStarted}};
                    } else {
                        events.busStarted(bus);
                        ends[bus] = workOf(bus, work);
                    }
                    events.busFinished(bus, ends[bus].outcome);
                }
            });
        }
    }
    events.end();
    return ends;
}

// Relies on a worse status having the greater value; no buses at all give success.
ExitStatus worstOf(const std::vector<BusEnd>& ends) {
    ExitStatus worst = kSuccess;
    for (const BusEnd& end : ends) worst = std::max(worst, end.status);
    return worst;
}

}  // namespace trovex::site
