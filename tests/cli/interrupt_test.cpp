#include "cli/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace trovex::cli {
namespace {

// The first Ctrl+C is only noted; the second finds the system's handler, which ends the program.
TEST(Interrupt, FirstIsNotedOnceThenTheSystemsHandlerIsBack) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    catchInterrupt();
    EXPECT_FALSE(takeInterrupt());

    std::raise(SIGINT);

    EXPECT_TRUE(takeInterrupt());
    EXPECT_FALSE(takeInterrupt());
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigaction(SIGINT, &before, nullptr);
}

}  // namespace
}  // namespace trovex::cli
