// The scan's routines one at a time on an open port: the device report, the direct address scan
// and the sub-network scan.
#include "device/requests.h"
#include "scan/device_report.h"
#include "scan/direct_scan.h"
#include "scan/scan_requests.h"
#include "scan/subnet_scan.h"
#include "sim/scripted_device.h"
#include "tests/scan/scan_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

// 4660 is 0x1234, so it travels as 0x34 and then 0x12, low byte first. The expected texts and the
// five-byte information line reply below spell the number out and must change together with it.
constexpr std::uint16_t kSerial = 4660;

// What is reported depends on how far the reply reaches. Counted from 0, the type is byte 5, the
// version bytes 6 and 7, the flags byte 8 and the address byte 9. Eight bytes end before the flags
// and report nothing; nine have the flags but no address, which gives the loader wording and
// NetAddr=0; from ten on the address 5 is shown.
TEST(reportDevice, LinesFollowTheReplyLengthAndTheLoaderFlag) {
    const Lines networkAddress5 = {" ", "#1 Network Address is \"5\". Serial number is \"4660\".",
                                   " Type = 0x3C Version 02.07", "   Вход 1"};
    const Lines loader = {" ", "#1 Active bootloader. Serial number is \"4660\".", " Type = 0x3C Version 02.07"};
    // Bit 0x80 of `infoFlags` marks a running loader: 0x81 has it, 0x02 does not. An empty `log`
    // also means that the device must not be counted as found.
    struct Case {
        const char* name;
        std::uint8_t devType;
        std::uint8_t infoFlags;
        std::size_t replyLength;  // 0: no reply at all
        Lines log;
        Lines logFile;
        // Follows the loader bit and not the wording of the report: the nine-byte reply is worded
        // as a loader, but its flags are 0x02, so its line is still asked for.
        bool infoLineAsked;
        // True only for type 0x27 with its firmware running; the same type in its loader is
        // reported but does not join the list of converters.
        bool kept;
    };
    const Case cases[] = {
        {"no reply at all", 0x3C, 0x02, 0, {}, {}, false, false},
        {"8 bytes: no answer", 0x3C, 0x02, 8, {}, {}, false, false},
        {"9 bytes: taken for a loader, yet asked its line",
         0x3C,
         0x02,
         9,
         {" ", "#1 Active bootloader. Serial number is \"4660\".", " Type = 0x3C Version 02.07", "   Вход 1"},
         {"Detect: Type=0x3C NetAddr=0 S/N=4660."},
         true,
         false},
        {"10 bytes", 0x3C, 0x02, 10, networkAddress5, {"Detect: Type=0x3C NetAddr=5 S/N=4660."}, true, false},
        {"13 bytes", 0x3C, 0x02, 13, networkAddress5, {"Detect: Type=0x3C NetAddr=5 S/N=4660."}, true, false},
        {"loader active", 0x3C, 0x81, 13, loader, {"Detect: Type=0x3C NetAddr=5 S/N=4660."}, false, false},
        {"Torvo-Net converter",
         0x27,
         0x02,
         13,
         {" ", "#1 Network Address is \"5\". Serial number is \"4660\".", " Type = 0x27 Version 02.07", "   Вход 1"},
         {"Detect: Type=0x27 NetAddr=5 S/N=4660."},
         true,
         true},
        {"Torvo-Net converter in its loader",
         0x27,
         0x81,
         13,
         {" ", "#1 Active bootloader. Serial number is \"4660\".", " Type = 0x27 Version 02.07"},
         {"Detect: Type=0x27 NetAddr=5 S/N=4660."},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the numbering at #1; with a shared one the second device
        // reported would be #2.
        ScanFixture world;
        sim::ControllerConfig config = standardController();
        config.infoLines = {"Вход 1"};
        std::optional<Bytes> reply;
        // With length 0 the optional stays empty, and overriding with it makes the controller keep
        // silent. Otherwise the reply is at least 8 bytes long, so writing the type at index 5
        // stays inside it.
        if (c.replyLength > 0) {
            reply = deviceInfoReply(c.infoFlags, 5, kSerial, c.replyLength);
            (*reply)[5] = c.devType;
        }
        world.addController(config).overrideReply(sim::ControllerRequest::rqDevInfoSN, reply);
        world.openScanPort();

        reportDevice(world.scan, kSerial);

        EXPECT_EQ(world.op.log, c.log);
        EXPECT_EQ(world.op.logFile, c.logFile);
        EXPECT_EQ(world.scan.foundCount(), c.log.empty() ? 0 : 1);
        EXPECT_EQ(world.scan.found.size(), c.log.empty() ? 0u : 1u);
        const auto requests = world.requests();
        // Counting the exact request on the wire tells a line that was never asked for from one
        // that was asked for and not shown.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), rqInfoLine(kSerial, 1)), c.infoLineAsked ? 1 : 0);
        EXPECT_EQ(world.scan.subnetList, c.kept ? std::vector<std::uint16_t>{kSerial} : std::vector<std::uint16_t>{});
    }
}

// The reply repeats the request's five bytes, header, serial number and command, with no text
// behind them. The version line must then stay the last one in the log, without an empty line
// after it.
TEST(reportDevice, InformationLineOfFiveBytesOrFewerShowsNothing) {
    ScanFixture world;
    world.addController(standardController())
        .overrideReply(sim::ControllerRequest::rqInfoLine, Bytes{0x20, 0x34, 0x12, 0xFD, 0x01});
    world.openScanPort();

    reportDevice(world.scan, kSerial);

    EXPECT_EQ(world.op.log.back(), " Type = 0x3C Version 02.07");
}

// The number in the report comes from the devices found so far, 200 here, so this one is #201. The
// list of converters is already full, and a full list must neither grow nor stop the report.
TEST(reportDevice, ConverterBeyondTheListsRoomIsReportedNotKept) {
    ScanFixture world;
    sim::ControllerConfig config = standardController();
    config.devType = 0x27;
    world.addController(config);
    world.openScanPort();
    world.scan.found.resize(200);  // reported before
    // The filler 1 differs from the serial number 4660, so an entry overwritten by the new
    // converter would show as well as one added.
    world.scan.subnetList.assign(kSubnetListCapacity, 1);

    reportDevice(world.scan, kSerial);

    EXPECT_EQ(world.op.log.at(1), "#201 Network Address is \"5\". Serial number is \"4660\".");
    EXPECT_EQ(world.scan.subnetList, std::vector<std::uint16_t>(kSubnetListCapacity, 1));
}

// Two controllers sit in their loaders: address 3 answers with 12 bytes, one short of a whole
// serial number, and address 9 answers in full. Only the second is reported, as #1, and the scan
// goes on to the last address after finding it.
TEST(directScan, FindsAnAddressWhoseReplyHoldsTheSerialNumber) {
    ScanFixture world;
    sim::ControllerConfig found = standardController();
    found.serialNo = 777;
    found.netAdr = 9;
    found.fwMajor = 1;
    found.fwMinor = 4;
    found.loaderRunning = true;
    world.addController(found);
    sim::ControllerConfig twelveBytes = standardController();
    twelveBytes.netAdr = 3;
    twelveBytes.loaderRunning = true;
    world.addController(twelveBytes)
        .overrideReply(sim::ControllerRequest::rqDevInfoNA, deviceInfoReply(0x80, 3, kSerial, 12));
    world.openScanPort();

    directScan(world.scan, netAdrsIn({}));

    EXPECT_EQ(world.op.log, (Lines{"Start direct scan...", " ", "#1 Active bootloader. Serial number is \"777\".",
                                   " Type = 0x3C Version 01.04", " "}));
    EXPECT_EQ(world.op.logFile, (Lines{"Start direct scan...", "Detect: Type=0x3C NetAddr=9 S/N=777."}));
    ASSERT_EQ(world.scan.found.size(), 1u);
    EXPECT_EQ(world.scan.found[0].answeredAt, NetAdr(9)) << "its reply may hold no address; the request did";
    // The port was opened in the normal mode, so the scan itself has switched the link, and it
    // leaves it switched when it returns.
    EXPECT_EQ(world.bus.linkMode, LinkMode::Loader);
    const auto requests = world.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), rqDevInfoSN(kSerial)), 0) << "12 bytes are no find";
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), rqDevInfoNA(255));
    for (const std::uint32_t baud : world.writtenBauds()) EXPECT_EQ(baud, sim::kLoaderBaud);
}

// The serial number ends a reply of 13 bytes: a shorter reply finds nothing at its address, and
// the next request asks the next address.
TEST(directScan, FindsADeviceOnlyWhenTheReplyHoldsTheWholeSerialNumber) {
    // `nextRequest` shows the scan's decision: after a find it asks the same device again by
    // serial number, otherwise it moves from address 3 to address 4.
    struct Case {
        const char* name;
        std::size_t replyLength;
        Bytes nextRequest;
    };
    const Case cases[] = {
        {"11 bytes: none of it", 11, rqDevInfoNA(4)},
        {"12 bytes: its low byte only", 12, rqDevInfoNA(4)},
        {"13 bytes: all of it", 13, rqDevInfoSN(kSerial)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        sim::ControllerConfig config = standardController();
        config.netAdr = 3;
        config.loaderRunning = true;
        world.addController(config).overrideReply(sim::ControllerRequest::rqDevInfoNA,
                                                  deviceInfoReply(0x80, 3, kSerial, c.replyLength));
        world.openScanPort();

        directScan(world.scan, netAdrsIn({}));

        const auto requests = world.requests();
        const auto asked = std::find(requests.begin(), requests.end(), rqDevInfoNA(3));
        ASSERT_NE(asked, requests.end());
        // Both positions are checked before `asked[1]` reads the request that follows; a scan that
        // stopped at address 3 would otherwise be read past its end.
        ASSERT_NE(asked + 1, requests.end());
        EXPECT_EQ(asked[1], c.nextRequest);
    }
}

// Builds a converter with serial number 3000 whose controllers are numbered from 1: controller 2
// has serial number 5002 and address 2. The address is one byte, so more than 255 controllers
// would repeat addresses. `notReadyAnswers` is how many state requests are put off before the list
// is ready.
sim::TorvoNetConfig converter(int controllers, int notReadyAnswers) {
    sim::TorvoNetConfig config;
    config.self.serialNo = 3000;
    config.self.netAdr = 12;
    for (int i = 1; i <= controllers; ++i) {
        sim::ControllerConfig controller = standardController();
        controller.serialNo = static_cast<std::uint16_t>(5000 + i);
        controller.netAdr = static_cast<std::uint8_t>(i);
        config.controllers.push_back(controller);
    }
    config.notReadyAnswers = notReadyAnswers;
    return config;
}

// The first state request is answered as not ready, so the list is read only after asking again.
// With three devices already found, the two behind the converter become #4 and #5; the converter
// itself gets no entry.
TEST(scanSubnet, ReportsTheListOnceReadyContinuingTheNumbering) {
    ScanFixture world;
    world.addTorvoNet(converter(2, 1));
    world.openScanPort();
    world.scan.found.resize(3);  // reported before

    scanSubnet(world.scan, 3000);

    EXPECT_EQ(world.op.log,
              (Lines{" ", "#4 Network Address is \"1\". Serial number is \"5001\".", " Type = 0x3C Version 02.07", " ",
                     "#5 Network Address is \"2\". Serial number is \"5002\".", " Type = 0x3C Version 02.07"}));
    EXPECT_EQ(world.op.logFile.front(), "Scan Torvo-Net s/n 3000");
}

// A list that is ready but empty gives this single line, without the blank line that comes before
// a device.
TEST(scanSubnet, ConverterWithNoControllersSaysSo) {
    ScanFixture world;
    world.addTorvoNet(converter(0, 0));
    world.openScanPort();

    scanSubnet(world.scan, 3000);

    EXPECT_EQ(world.op.log, Lines{" No controllers are connected to the Torvo-Net s/n 3000"});
}

// 1000 put-off answers outlast the limit of 100 requests, so the scan gives up by itself. At 100
// ms after each request that takes 100 x 100 ms = 10 s of the port's time. Only the log file tells
// that the converter was tried.
TEST(scanSubnet, ListNeverReadyEndsAfterAHundredAsksWithoutALine) {
    ScanFixture world;
    auto& torvoNet = world.addTorvoNet(converter(2, 1000));
    world.openScanPort();

    scanSubnet(world.scan, 3000);

    EXPECT_EQ(torvoNet.stateRequests(), 100);
    EXPECT_GE(world.serial.elapsed(), std::chrono::seconds(10)) << "100 ms after each";
    EXPECT_TRUE(world.op.log.empty());
    EXPECT_EQ(world.op.logFile, Lines{"Scan Torvo-Net s/n 3000"});
}

// A reply too short to hold its field ends the converter's scan, the timeout marker included.
TEST(scanSubnet, ShortReplyEndsTheConvertersScan) {
    // A state reply that lets the scan go on to the entries: type 0x27, serial number 3000 as 0xB8
    // 0x0B, two command bytes and the sixth byte that the five-byte case lacks.
    const Bytes ready = normalReply({0x27, 0xB8, 0x0B, 0xFC, 0x01, 0x02});
    struct Case {
        const char* name;
        // Played in order, one to a request. Once they run out the device is silent, which makes
        // the last case ask for entry 1 three times. A short reply is still a reply, so it ends
        // the scan without a repeat.
        std::vector<Bytes> answers;
        std::vector<Bytes> requests;
    };
    const Case cases[] = {
        {"state of five bytes", {normalReply({0x27, 0xB8, 0x0B, 0xFC, 0x01})}, {rqSubnetState(3000)}},
        {"entry of five bytes",
         {ready, normalReply({0x27, 0xB8, 0x0B, 0xFC, 0x89})},
         {rqSubnetState(3000), rqSubnetEntry(3000, 1)}},
        {"entry not answered",
         {ready},
         {rqSubnetState(3000), rqSubnetEntry(3000, 1), rqSubnetEntry(3000, 1), rqSubnetEntry(3000, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        auto& device = world.port.attach<sim::ScriptedDevice>(sim::kFirmwareBaud);
        for (const Bytes& answer : c.answers) device.then(answer);
        world.openScanPort();

        scanSubnet(world.scan, 3000);

        EXPECT_EQ(world.requests(), c.requests);
        // Not even the line about no connected controllers may appear, since a broken reply does
        // not show that the list is empty.
        EXPECT_TRUE(world.op.log.empty());
        EXPECT_EQ(world.scan.foundCount(), 0);
    }
}

}  // namespace
}  // namespace trovex
