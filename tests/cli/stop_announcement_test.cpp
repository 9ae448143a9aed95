#include "cli/stop_announcement.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex::cli {
namespace {

// A handler may be writing the line prepared before while the next one is prepared: that line
// stays as it was. A line too long for its buffer is cut, and still ends its line.
TEST(StopAnnouncement, PreparingTheNextLineLeavesTheLastOneWhole) {
    prepareStopAnnouncement("trovex: stopping the scan");
    const std::string_view beingWritten = preparedStopAnnouncement();

    prepareStopAnnouncement("trovex: stopping after S/N 1234");

    EXPECT_EQ(beingWritten, "trovex: stopping the scan\n");
    EXPECT_EQ(preparedStopAnnouncement(), "trovex: stopping after S/N 1234\n");

    prepareStopAnnouncement(std::string(1000, 'x'));
    const std::string_view cut = preparedStopAnnouncement();
    EXPECT_GT(cut.size(), 200u);
    EXPECT_EQ(cut, std::string(cut.size() - 1, 'x') + '\n');
}

}  // namespace
}  // namespace trovex::cli
