#include "cli/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace trovex::cli {
namespace {

// The first Ctrl+C requests the stop; the second finds the system's handler, which ends the program.
TEST(Interrupt, FirstRequestsTheStopThenTheSystemsHandlerIsBack) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    StopRequest stop;
    stopOnInterrupt(stop);
    EXPECT_FALSE(stop.requested());

    std::raise(SIGINT);

    EXPECT_TRUE(stop.requested());
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigaction(SIGINT, &before, nullptr);
}

}  // namespace
}  // namespace trovex::cli
