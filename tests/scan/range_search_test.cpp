// The range search on the virtual bus, where a silent listen costs 100 ms of virtual time.
#include "sim/scripted_device.h"
#include "tests/scan/scan_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trovex {
namespace {

using ::testing::ElementsAreArray;
using Windows = std::vector<AskedWindow>;

// The serial numbers in the "#n" lines, in order.
std::vector<int> reportedSerials(const std::vector<std::string>& log) {
    // Both forms of the "#n" line, with a network address and with an active bootloader, contain
    // the text searched for. Its length is 19, so the number starts at at + 19, and std::stoi
    // stops at the closing quote.
    std::vector<int> serials;
    for (const std::string& line : log) {
        const auto at = line.find(" Serial number is \"");
        if (line.starts_with("#") && at != std::string::npos) serials.push_back(std::stoi(line.substr(at + 19)));
    }
    return serials;
}

// Whatever the devices: the windows nobody answers and the single numbers together cover 0 to
// 0xFFFF once each, in increasing order.
void expectEveryNumberSettledOnce(const Windows& windows, const std::vector<std::uint16_t>& devices) {
    // Wider than 16 bits on purpose: after a window that ends at 0xFFFF, next must become 0x10000
    // and not wrap to 0.
    unsigned next = 0;
    for (const AskedWindow& window : windows) {
        const bool empty = std::none_of(devices.begin(), devices.end(),
                                        [&](std::uint16_t d) { return d >= window.low && d <= window.high; });
        // A window with a device in it and more than one number settles nothing, since the search
        // goes on to split it. With serial 5, 0 to 3 is settled by silence and 4 to 5 is skipped;
        // then 4 to 4 and 5 to 5 settle one number each, and 6 to 14 carries on.
        if (!empty && window.low != window.high) continue;
        EXPECT_EQ(window.low, next) << "settled out of order at " << window;
        next = window.high + 1u;
    }
    EXPECT_EQ(next, 0x10000u) << "the search stopped short";
}

TEST(RangeSearch, AsksTheWindowsInOrderAndReportsEachDeviceOnce) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> devices;
        Windows windows;
    };
    // The rows show which move follows which listen. With serial 5, an answer halves the window
    // down to 0 to 3. Silence there steps to 4 to 5, the rest of the half that had answered. After
    // a single number, answered or not, the window grows: 4 to 4 is followed by 5 to 13. Silence
    // then widens it by eight: 6 to 14, 15 to 79, 80 to 592.
    const Case cases[] = {
        {"no device", {}, {{0, 0x7FFF}, {0x8000, 0xFFFF}}},
        {"serial 0", {0}, {{0, 0x7FFF}, {0, 0x3FFF}, {0, 0x1FFF},   {0, 0xFFF},    {0, 0x7FF}, {0, 0x3FF},
                           {0, 0x1FF},  {0, 0xFF},   {0, 0x7F},     {0, 0x3F},     {0, 0x1F},  {0, 0xF},
                           {0, 7},      {0, 3},      {0, 1},        {0, 0},        {1, 9},     {10, 74},
                           {75, 587},   {588, 4684}, {4685, 37453}, {37454, 65535}}},
        {"serial 5, the worked example",
         {5},
         {{0, 0x7FFF}, {0, 0x3FFF}, {0, 0x1FFF}, {0, 0xFFF},  {0, 0x7FF},    {0, 0x3FF},    {0, 0x1FF},
          {0, 0xFF},   {0, 0x7F},   {0, 0x3F},   {0, 0x1F},   {0, 0xF},      {0, 7},        {0, 3},
          {4, 5},      {4, 4},      {5, 13},     {5, 9},      {5, 7},        {5, 6},        {5, 5},
          {6, 14},     {15, 79},    {80, 592},   {593, 4689}, {4690, 37458}, {37459, 65535}}},
        {"0x7FFF and 0x8000",
         {0x7FFF, 0x8000},
         {{0, 0x7FFF},      {0, 0x3FFF},      {0x4000, 0x5FFF}, {0x6000, 0x6FFF}, {0x7000, 0x77FF}, {0x7800, 0x7BFF},
          {0x7C00, 0x7DFF}, {0x7E00, 0x7EFF}, {0x7F00, 0x7F7F}, {0x7F80, 0x7FBF}, {0x7FC0, 0x7FDF}, {0x7FE0, 0x7FEF},
          {0x7FF0, 0x7FF7}, {0x7FF8, 0x7FFB}, {0x7FFC, 0x7FFD}, {0x7FFE, 0x7FFE}, {0x7FFF, 0x8007}, {0x7FFF, 0x8003},
          {0x7FFF, 0x8001}, {0x7FFF, 0x8000}, {0x7FFF, 0x7FFF}, {0x8000, 0x8008}, {0x8000, 0x8004}, {0x8000, 0x8002},
          {0x8000, 0x8001}, {0x8000, 0x8000}, {0x8001, 0x8009}, {0x800A, 0x804A}, {0x804B, 0x824B}, {0x824C, 0x924C},
          {0x924D, 0xFFFF}}},
        {"0xFFFE",
         {0xFFFE},
         {{0, 0x7FFF},
          {0x8000, 0xFFFF},
          {0x8000, 0xBFFF},
          {0xC000, 0xDFFF},
          {0xE000, 0xEFFF},
          {0xF000, 0xF7FF},
          {0xF800, 0xFBFF},
          {0xFC00, 0xFDFF},
          {0xFE00, 0xFEFF},
          {0xFF00, 0xFF7F},
          {0xFF80, 0xFFBF},
          {0xFFC0, 0xFFDF},
          {0xFFE0, 0xFFEF},
          {0xFFF0, 0xFFF7},
          {0xFFF8, 0xFFFB},
          {0xFFFC, 0xFFFD},
          {0xFFFE, 0xFFFE},
          {0xFFFF, 0xFFFF}}},
        {"0xFFFF, the last",
         {0xFFFF},
         {{0, 0x7FFF},
          {0x8000, 0xFFFF},
          {0x8000, 0xBFFF},
          {0xC000, 0xDFFF},
          {0xE000, 0xEFFF},
          {0xF000, 0xF7FF},
          {0xF800, 0xFBFF},
          {0xFC00, 0xFDFF},
          {0xFE00, 0xFEFF},
          {0xFF00, 0xFF7F},
          {0xFF80, 0xFFBF},
          {0xFFC0, 0xFFDF},
          {0xFFE0, 0xFFEF},
          {0xFFF0, 0xFFF7},
          {0xFFF8, 0xFFFB},
          {0xFFFC, 0xFFFD},
          {0xFFFE, 0xFFFE},
          {0xFFFF, 0xFFFF}}},
        {"1000, 1001 and 1002",
         {1000, 1001, 1002},
         {{0, 32767},   {0, 16383},   {0, 8191},     {0, 4095},     {0, 2047},    {0, 1023},    {0, 511},
          {512, 767},   {768, 895},   {896, 959},    {960, 991},    {992, 1007},  {992, 999},   {1000, 1003},
          {1000, 1001}, {1000, 1000}, {1001, 1009},  {1001, 1005},  {1001, 1003}, {1001, 1002}, {1001, 1001},
          {1002, 1010}, {1002, 1006}, {1002, 1004},  {1002, 1003},  {1002, 1002}, {1003, 1011}, {1012, 1076},
          {1077, 1589}, {1590, 5686}, {5687, 38455}, {38456, 65535}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        // All devices share network address 5, which does not disturb the search, as it asks by
        // serial number.
        for (const std::uint16_t serialNo : c.devices) world.addControllerAt(serialNo, 5);
        world.runScan();

        const Windows windows = world.rangeWindows();
        EXPECT_THAT(windows, ElementsAreArray(c.windows));
        expectEveryNumberSettledOnce(windows, c.devices);
        // Devices are reported in increasing order, so a new row must list its serial numbers that
        // way too.
        EXPECT_EQ(reportedSerials(world.op.log), std::vector<int>(c.devices.begin(), c.devices.end()));
    }
}

// An answer that comes after its listen has ended is heard by the next one: the window above
// seems to answer, is narrowed to nothing, and the device itself is missed.
TEST(RangeSearch, LateAnswerMakesTheNextListenHear) {
    ScanFixture world;
    // The answer to 0 to 0x7FFF is 150 ms late while the listen lasts 100 ms, so it arrives
    // halfway through the listen on 0x8000 to 0xFFFF.
    world.addControllerAt(5, 5).faults().lateMs = 150;
    world.runScan();

    const Windows windows = world.rangeWindows();
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[1], (AskedWindow{0x8000, 0xFFFF}));
    EXPECT_EQ(windows[2], (AskedWindow{0x8000, 0xBFFF})) << "narrowed: the late answer was heard";
    // The search never goes back below 0x8000. It looks for the device that seemed to answer there
    // and steps upwards through silence to the last number, so serial 5 is not asked for again.
    EXPECT_EQ(windows.back(), (AskedWindow{0xFFFF, 0xFFFF}));
    EXPECT_TRUE(reportedSerials(world.op.log).empty());
}

// One that comes between two listens, while the window breathes, is before the next listen's
// wait: that listen hears it among what it takes after its wait has run out.
TEST(RangeSearch, LateAnswerBetweenTwoListensMakesTheNextListenHear) {
    ScanFixture world;
    world.addControllerAt(5, 5).faults().lateMs = 120;
    // The listen ends at 100 ms and this sleep lasts until 150, so an answer 120 ms late falls in
    // the gap, before the second window is even asked.
    world.op.onProcessMessages = [&] { world.serial.sleep(50); };
    world.runScan();

    const Windows windows = world.rangeWindows();
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[1], (AskedWindow{0x8000, 0xFFFF}));
    EXPECT_EQ(windows[2], (AskedWindow{0x8000, 0xBFFF})) << "narrowed: the late answer was heard";
}

TEST(RangeSearch, QuietLineAllowsOneAnswerAfterTheFirstListen) {
    struct Case {
        const char* name;
        std::vector<bool> heard;  // per quiet-line write
        bool quiet;
    };
    // Nine writes are made and the first is left out of the count. One answer among the other
    // eight is tolerated and two are not, so the third row passes with two answers in all, while
    // the fourth fails with the same number.
    const Case cases[] = {
        {"silent", {false, false, false, false, false, false, false, false, false}, true},
        {"the first does not count", {true, false, false, false, false, false, false, false, false}, true},
        {"one of the eight after it", {true, false, false, false, false, false, false, false, true}, true},
        {"two of the eight", {false, true, false, false, false, true, false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        auto& device = world.port.attach<sim::ScriptedDevice>(sim::kFirmwareBaud);
        // Queues one reply for each write in turn; empty bytes stand for silence.
        for (const bool heard : c.heard) device.then(heard ? Bytes{0x06} : Bytes{});
        world.runScan();

        // A noisy line has to end the scan before the first window is asked. A quiet one goes on
        // to the end, although no device is found.
        EXPECT_EQ(world.rangeWindows().empty(), !c.quiet);
        EXPECT_EQ(world.op.log.back(), c.quiet ? "Scan completed." : "Scan breaking!");
    }
}

TEST(RangeSearch, EchoingLineShowsTheErrorBlockAndBreaks) {
    ScanFixture world;
    // The echo sends something back for each of the nine requests, far beyond the one answer
    // allowed, so the line counts as defective even though a working controller is on it.
    world.addControllerAt(5, 5).faults().echo = true;
    world.runScan();

    EXPECT_EQ(world.op.log,
              (std::vector<std::string>{"Scanning started ...", "", "- - - ERROR - - - ERROR - - - ERROR - - -",
                                        "Scanning is not possible!", "Converter or connection is defective!",
                                        "Check the wiring or replace the converter.",
                                        "- - - ERROR - - - ERROR - - - ERROR - - -", "", "Scan breaking!"}));
    // Of the whole error block, the log file gets one line.
    EXPECT_EQ(world.op.logFile,
              (std::vector<std::string>{"Scanning started", "Scanning is not possible!", "Scan breaking!"}));
    // The count also shows that no direct scan is tried on such a line, unlike after a search that
    // finds nothing.
    EXPECT_EQ(world.written().size(), 9u) << "the quiet-line request nine times, nothing more";
}

}  // namespace
}  // namespace trovex
