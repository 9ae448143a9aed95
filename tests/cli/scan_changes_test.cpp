// What changed on a bus between two scans, on plain data, and the line each change gets.
#include "site/scan_changes.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace trovex::cli {
namespace {

using Lines = std::vector<std::string>;

// Checks `compareScans` on controllers built in memory, and `changeLine` on what it returns.
// `runningAt` makes a controller running its firmware, the tests edit copies of it into an earlier
// and a later scan, and `linesOf` turns the changes into text in the order they came. The expected
// lines therefore check wording and sequence together; some tests also look at a change's kind or
// its two sides.
site::ScannedController runningAt(std::uint16_t serialNo, std::uint8_t netAdr) {
    return site::ScannedController{
        .serialNo = serialNo, .netAdr = netAdr, .type = 0x31, .fwMajor = 2, .fwMinor = 15, .infoLine = "Main entrance"};
}

Lines linesOf(const std::vector<site::ScanChange>& changes) {
    Lines lines;
    for (const site::ScanChange& change : changes) lines.push_back(site::changeLine(change));
    return lines;
}

TEST(ScanChanges, TellsEachChangeOfOneControllerInOneLine) {
    const site::ScannedController before = runningAt(1234, 5);
    // Edits a copy, so a case differs from `before` just in the fields its lambda sets, and
    // `before` stays the same for the cases that follow.
    const auto changed = [&before](const std::function<void(site::ScannedController&)>& change) {
        site::ScannedController after = before;
        change(after);
        return after;
    };
    struct Case {
        const char* name;
        site::ScannedController after;
        Lines lines;
    };
    // A move is a change of address or of the converter in front: at address 5 both times, a
    // controller now behind 3000 has still moved. Firmware reads old version first, whether it
    // went up or down.
    const Case cases[] = {
        {"unchanged", before, {}},
        {"another information line is not a change", changed([](auto& c) { c.infoLine = "Exit"; }), {}},
        {"moved", changed([](auto& c) { c.netAdr = 6; }), {"S/N 1234 moved: address 5 → address 6"}},
        {"behind a Torvo-Net converter now",
         changed([](auto& c) { c.behindTorvoNet = 3000; }),
         {"S/N 1234 moved: address 5 → address 5 behind Torvo-Net 3000"}},
        {"upgraded", changed([](auto& c) { c.fwMinor = 16; }), {"S/N 1234 firmware: 2.15 → 2.16"}},
        {"downgraded", changed([](auto& c) { c.fwMajor = 1; }), {"S/N 1234 firmware: 2.15 → 1.15"}},
        {"moved and upgraded",
         changed([](auto& c) {
             c.netAdr = 6;
             c.fwMinor = 16;
         }),
         {"S/N 1234 moved: address 5 → address 6", "S/N 1234 firmware: 2.15 → 2.16"}},
        {"now in its bootloader, which tells neither address nor its firmware's version",
         changed([](auto& c) {
             // Taken field by field, the lost address and the drop from 2.15 to 1.15 would read as
             // a move and a downgrade. One line stands in for both and gives what was known
             // before.
             c.loader = true;
             c.netAdr = std::nullopt;
             c.fwMajor = 1;
         }),
         {"S/N 1234 now in its bootloader: was address 5, type 0x31, firmware 2.15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(site::compareScans({before}, {c.after})), c.lines);
    }
}

TEST(ScanChanges, ControllerOutOfItsBootloaderIsToldWithWhereItRunsWhat) {
    site::ScannedController before = runningAt(777, 9);
    before.loader = true;
    before.netAdr = std::nullopt;
    site::ScannedController after = runningAt(777, 9);
    // Differs from the 2.15 in `before`, so the 2.16 in the line shows that the later scan's
    // version is told.
    after.fwMinor = 16;

    const std::vector<site::ScanChange> changes = site::compareScans({before}, {after});

    EXPECT_EQ(linesOf(changes), Lines{"S/N 777 out of its bootloader: address 9, type 0x31, firmware 2.16"});
    // Stops on a wrong count before `changes[0]` is read.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, site::ChangeKind::leftLoader);
}

// A Torvo-Net converter's list may name a controller the bus itself has reported: in either
// scan, the first report is the one compared.
TEST(ScanChanges, ALaterReportOfTheSameSerialNumberDoesNotReplaceTheFirst) {
    site::ScannedController listedAgain = runningAt(1234, 5);
    // Were this second report to win, the comparison would tell a move from address 5 to address 5
    // behind Torvo-Net 3000.
    listedAgain.behindTorvoNet = 3000;

    EXPECT_EQ(linesOf(site::compareScans({runningAt(1234, 5)}, {runningAt(1234, 5), listedAgain})), Lines{});
    EXPECT_EQ(linesOf(site::compareScans({runningAt(1234, 5), listedAgain}, {runningAt(1234, 5)})), Lines{});
}

// Added and gone controllers among the others, in serial-number order whatever the scans' order.
TEST(ScanChanges, ControllersAddedAndGoneAreToldInSerialNumberOrder) {
    site::ScannedController added = runningAt(5003, 23);
    added.behindTorvoNet = 3000;
    site::ScannedController gone = runningAt(4321, 7);
    gone.type = 0x32;
    site::ScannedController addedInItsLoader = runningAt(777, 9);
    addedInItsLoader.loader = true;
    addedInItsLoader.netAdr = std::nullopt;

    // In the later scan 5003 stands first and 777 last, and 4321 is only in the earlier one; the
    // lines must still come as 777, 4321, 5003. 1234 is the same in both and gets no line.
    const std::vector<site::ScanChange> changes =
        site::compareScans({runningAt(1234, 5), gone}, {added, runningAt(1234, 5), addedInItsLoader});

    EXPECT_EQ(linesOf(changes), (Lines{
                                    "S/N 777 added: bootloader, type 0x31, firmware 2.15",
                                    "S/N 4321 gone: was address 7, type 0x32, firmware 2.15",
                                    "S/N 5003 added: address 23 behind Torvo-Net 3000, type 0x31, firmware 2.15",
                                }));
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, site::ChangeKind::added);
    // An added controller has no earlier side and a gone one no later side; the side that exists
    // is the whole controller as scanned.
    EXPECT_EQ(changes[0].before, std::nullopt);
    EXPECT_EQ(changes[0].after, addedInItsLoader);
    EXPECT_EQ(changes[1].kind, site::ChangeKind::gone);
    EXPECT_EQ(changes[1].before, gone);
    EXPECT_EQ(changes[1].after, std::nullopt);
}

}  // namespace
}  // namespace trovex::cli
