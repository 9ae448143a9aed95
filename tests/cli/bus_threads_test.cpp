// The buses of a site on threads of their own, at most --jobs at once.
#include "site/bus_threads.h"
#include "cli/tagged_bus_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace trovex::cli {
namespace {

// A stop asked for while a bus waits for its turn keeps that bus from starting: it ends as
// stopped, its work never called.
TEST(BusThreads, BusStillWaitingForItsTurnAfterAStopDoesNotStart) {
    StopRequest stop;
    std::ostringstream log;
    std::ostringstream err;
    TaggedBusLines events(log, err);
    std::vector<std::size_t> worked;

    const std::vector<site::BusEnd> ends =
        site::runOnEachBus({{"COM1", std::nullopt}, {"COM2", std::nullopt}}, 1, stop, events, [&](std::size_t bus) {
            worked.push_back(bus);
            stop.request();
            return site::BusEnd{kSuccess, {site::BusOutcome::Kind::Done, "done"}};
        });

    EXPECT_EQ(worked, std::vector<std::size_t>{0});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].outcome.kind, site::BusOutcome::Kind::Done);
    EXPECT_EQ(ends[1].status, kFailure);
    EXPECT_EQ(ends[1].outcome.kind, site::BusOutcome::Kind::Stopped);
    EXPECT_EQ(ends[1].outcome.text, "not started: stopped");
    EXPECT_EQ(site::worstOf(ends), kFailure);
}

}  // namespace
}  // namespace trovex::cli
