// The buffer every port backend keeps: a wait sees only what arrived after it was armed, and
// reading or purging older bytes must not move what it has yet to see behind its mark.
#include "link/received_input.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

void receive(ReceivedInput& input, const Bytes& bytes) {
    input.bytes().insert(input.bytes().end(), bytes.begin(), bytes.end());
}

TEST(ReceivedInput, AWaitSeesOnlyWhatArrivedSinceItWasArmed) {
    ReceivedInput input;
    receive(input, {0xF5, 0x01});  // a stale frame's end
    input.armAtWrite();
    EXPECT_TRUE(input.takeArmedByWrite());
    EXPECT_FALSE(input.takeArmedByWrite()) << "the next wait arms itself";
    EXPECT_FALSE(input.anySinceArmed());
    EXPECT_FALSE(input.eventByteSinceArmed(0xF5));

    receive(input, {0x02, 0xF5});
    EXPECT_TRUE(input.anySinceArmed());
    EXPECT_TRUE(input.eventByteSinceArmed(0xF5));
}

TEST(ReceivedInput, ReadingOldBytesKeepsTheMarkOnTheNewOnes) {
    ReceivedInput input;
    receive(input, {1, 2, 3});
    input.arm();
    EXPECT_EQ(input.take(1), (Bytes{1}));
    EXPECT_FALSE(input.anySinceArmed()) << "2 and 3 came before the mark";
    EXPECT_FALSE(input.eventByteSinceArmed(3));
    receive(input, {4});
    EXPECT_EQ(input.take(1), (Bytes{2}));
    EXPECT_TRUE(input.anySinceArmed());
    EXPECT_FALSE(input.eventByteSinceArmed(3));
    EXPECT_EQ(input.take(9), (Bytes{3, 4}));
    EXPECT_FALSE(input.anySinceArmed());
    receive(input, {5});
    EXPECT_TRUE(input.anySinceArmed());
}

TEST(ReceivedInput, APurgeDropsTheOldestAndWhatStaysIsNew) {
    ReceivedInput input;
    receive(input, {1, 2, 3});
    input.arm();
    input.discard(2);
    EXPECT_EQ(input.size(), 1u);
    EXPECT_TRUE(input.anySinceArmed()) << "what came after the server's purge is new";
    input.discard();
    EXPECT_EQ(input.size(), 0u);
    EXPECT_FALSE(input.anySinceArmed());
}

}  // namespace
}  // namespace trovex
