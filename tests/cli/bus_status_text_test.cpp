/*
 * Pins the exact wording of the live status lines: what one bus's state reads as, how the states
 * of several buses add up to a total, and how a text is cut to a width. The first two tests run
 * tables of states and expected texts. No terminal or clock takes part, since a transfer's elapsed
 * seconds are handed in as a plain number.
 */
#include "cli/bus_status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex::cli {
namespace {

// The serial number and the count of 9 are fixed, so rows differ only in position, bytes and the
// seconds those bytes took.
BusState transfer(std::size_t position, std::uint64_t done, std::uint64_t total, double seconds) {
    site::BusTransfer values;
    values.serialNo = 1234;
    values.position = position;
    values.count = 9;
    values.progress = {done, total};
    return BusTransferPace{values, seconds};
}

TEST(BusStatusText, EachStateAsItsLiveLineSaysIt) {
    struct Case {
        BusState state;
        std::string text;
    };
    // Percentages are cut, not rounded: 300 of 16384 bytes is 1.8 % and reads 1 %. 6900 bytes in
    // 4.2 s make 1643 B/s, shown as 1.6 KiB/s, and the 9484 bytes left need 5.8 s, shown as 0:06.
    // Exactly 1024 B/s already reads as 1.0 KiB/s. An outcome's text stands in place of "done",
    // but after "failed: " or "stopped: ".
    const Case cases[] = {
        {BusWaiting{}, "waiting"},
        {BusStarting{}, "starting"},
        {site::BusStatus{}, "scanning"},
        {site::BusStatus{site::BusStatus::Phase::Scanning, 17, 27}, "scanning 17/27 windows"},
        {site::BusStatus{site::BusStatus::Phase::SeekingBootloaders, 40, 255}, "seeking bootloaders 40/255"},
        {site::BusStatus{site::BusStatus::Phase::Updating, 0, 0}, "updating"},
        // No rate nor time left before time and bytes have passed.
        {transfer(2, 0, 16384, 0), "S/N 1234 2 of 9, 0 %"},
        {transfer(2, 6900, 16384, 0), "S/N 1234 2 of 9, 42 %"},
        {transfer(2, 6900, 16384, 4.2), "S/N 1234 2 of 9, 42 % 1.6 KiB/s, 0:06 left"},
        {transfer(9, 300, 16384, 1), "S/N 1234 9 of 9, 1 % 300 B/s, 0:54 left"},
        // Through: the whole payload's rate, and nothing left.
        {transfer(9, 16384, 16384, 16), "S/N 1234 9 of 9, 100 % 1.0 KiB/s"},
        {site::BusOutcome{}, "done"},
        {site::BusOutcome{site::BusOutcome::Kind::Done, "3 of 4 updated"}, "3 of 4 updated"},
        {site::BusOutcome{site::BusOutcome::Kind::Failed, "port refused: No such port"}, "failed: port refused: No such port"},
        {site::BusOutcome{site::BusOutcome::Kind::Failed, ""}, "failed"},
        {site::BusOutcome{site::BusOutcome::Kind::Stopped, ""}, "stopped"},
        {site::BusOutcome{site::BusOutcome::Kind::Stopped, "2 of 4 updated"}, "stopped: 2 of 4 updated"},
    };
    for (const Case& c : cases) EXPECT_EQ(busStateText(c.state), c.text);
}

TEST(BusStatusText, TotalCountsTheBusesOfEachKindInAFixedOrder) {
    const BusState scanning = site::BusStatus{};
    const BusState updating = site::BusStatus{site::BusStatus::Phase::Updating, 0, 0};
    const BusState seeking = site::BusStatus{site::BusStatus::Phase::SeekingBootloaders, 1, 255};
    const BusState done = site::BusOutcome{};
    const BusState failed = site::BusOutcome{site::BusOutcome::Kind::Failed, "connection lost"};
    const BusState stopped = site::BusOutcome{site::BusOutcome::Kind::Stopped, ""};
    struct Case {
        std::vector<BusState> states;
        std::string text;
    };
    // Kinds that no bus is in are left out, and the last row's states are shuffled to show that
    // the order of the text does not follow theirs.
    const Case cases[] = {
        {{}, "0 buses"},
        {{BusWaiting{}}, "1 bus: 1 waiting"},
        {{done, updating, scanning}, "3 buses: 1 scanning, 1 updating, 1 done"},
        // Seeking bootloaders is part of a scan; a transfer is part of an update.
        {{seeking, scanning, transfer(1, 5, 10, 1), updating}, "4 buses: 2 scanning, 2 updating"},
        {{stopped, failed, done, failed, BusStarting{}, BusWaiting{}},
         "6 buses: 1 waiting, 1 starting, 1 done, 2 failed, 1 stopped"},
    };
    for (const Case& c : cases) EXPECT_EQ(busesTotalText(c.states), c.text);
}

TEST(BusStatusText, TextsAreCutByCharactersNeverInsideOne) {
    // Cyrillic letters take two bytes each in UTF-8, so these 12 columns are 23 bytes, and a cut
    // after 5 bytes would split the third letter.
    EXPECT_EQ(columnsOf("Главный вход"), 12u);
    EXPECT_EQ(fitToColumns("Главный вход", 5), "Главн");
    EXPECT_EQ(fitToColumns("Главный вход", 12), "Главный вход");
    EXPECT_EQ(fitToColumns("Door 5", 40), "Door 5");
    EXPECT_EQ(fitToColumns("Door 5", 0), "");
}

}  // namespace
}  // namespace trovex::cli
