// The direct scan's waits at each address: the window's full waits, and the short first listen
// that a seek of bootloaders makes before it waits in full where anything came back.
#include "device/requests.h"
#include "scan/address_listen.h"
#include "scan/direct_scan.h"
#include "sim/scripted_device.h"
#include "tests/scan/scan_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;
using Requests = std::vector<Bytes>;

constexpr std::uint8_t kAsked = 3;  // the address between two silent ones
constexpr std::uint16_t kSerial = 777;

// A controller left in its bootloader at kAsked: it answers in the loader link only.
sim::ControllerConfig bootloader() {
    sim::ControllerConfig config = standardController();
    config.serialNo = kSerial;
    config.netAdr = kAsked;
    config.loaderRunning = true;
    return config;
}

// `count` asks of `address`.
Requests asks(std::uint8_t address, int count) {
    return Requests(static_cast<std::size_t>(count), rqDevInfoNA(address));
}

Requests joined(std::initializer_list<Requests> parts) {
    Requests all;
    for (const Requests& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

double millis(std::chrono::nanoseconds duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Whatever came back in the first listen, a reply or stray bytes, earns the full waits; a
// bootloader that answers within the listen is found, a slow one too; a silent address is asked once.
TEST(directScanWaits, ShortFirstWaitsInFullWhereAnythingCameBack) {
    struct Case {
        const char* name;
        std::function<void(ScanFixture&)> atTheAddress;
        Requests requests;
        bool found;
    };
    const Case cases[] = {
        {"nobody", [](ScanFixture&) {}, joined({asks(2, 1), asks(kAsked, 1), asks(4, 1)}), false},
        {"a bootloader", [](ScanFixture& world) { world.addController(bootloader()); },
         joined({asks(2, 1), asks(kAsked, 2), {rqDevInfoSN(kSerial)}, asks(4, 1)}), true},
        {"a bootloader that answers after 80 ms",
         [](ScanFixture& world) { world.addController(bootloader()).setLatencyMs(80); },
         joined({asks(2, 1), asks(kAsked, 2), {rqDevInfoSN(kSerial)}, asks(4, 1)}), true},
        {"a reply with a bad check byte",
         [](ScanFixture& world) { world.addController(bootloader()).faults().badCheck = true; },
         joined({asks(2, 1), asks(kAsked, 4), asks(4, 1)}), false},
        {"two stray bytes and no frame end",
         [](ScanFixture& world) {
             // It hears every ask in the loader link; only the one at kAsked gets bytes back.
             world.port.attach<sim::ScriptedDevice>(sim::kLoaderBaud).then({}).then({0x55, 0xAA});
         },
         joined({asks(2, 1), asks(kAsked, 4), asks(4, 1)}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture world;
        c.atTheAddress(world);
        world.openScanPort();

        directScan(world.scan, {2, kAsked, 4}, DirectScanWaits::ShortFirst);

        EXPECT_EQ(world.requests(), c.requests) << world.serial.dumpWire();
        for (const std::uint32_t baud : world.writtenBauds()) EXPECT_EQ(baud, sim::kLoaderBaud);
        ASSERT_EQ(world.scan.found.size(), c.found ? 1u : 0u);
        if (!c.found) continue;
        EXPECT_EQ(world.op.log, (Lines{"Start direct scan...", " ", "#1 Active bootloader. Serial number is \"777\".",
                                       " Type = 0x3C Version 02.07", " "}));
    }
}

// A silent address costs three waits of 600 ms in full, as the window's direct scan asks, and
// one short listen first.
TEST(directScanWaits, SilentAddressIsAskedAsItsWaitsSay) {
    struct Case {
        DirectScanWaits waits;
        std::size_t asksEach;
        double gapMs;
    };
    for (const Case& c :
         {Case{DirectScanWaits::Full, 3, kReplyWaitMs}, Case{DirectScanWaits::ShortFirst, 1, kFirstListenMs}}) {
        SCOPED_TRACE(c.asksEach);
        ScanFixture world;
        world.openScanPort();

        directScan(world.scan, netAdrsIn({NetAdr(1), NetAdr(4)}), c.waits);

        const auto writes = world.serial.writes();
        Requests expected;
        for (std::uint8_t address = 1; address <= 4; ++address)
            expected.insert(expected.end(), c.asksEach, rqDevInfoNA(address));
        EXPECT_EQ(world.requests(), expected);
        for (std::size_t i = 1; i < writes.size(); ++i) {
            const double gap = millis(writes[i].at - writes[i - 1].at);
            EXPECT_GE(gap, c.gapMs);
            EXPECT_LT(gap, c.gapMs + 2);
        }
    }
}

}  // namespace
}  // namespace trovex
