// What the window does when the operator closes it or rescans the ports while an operation runs.
#include "app/window/main_window.h"
#include "device/requests.h"
#include "firmware/loader_protocol.h"
#include "firmware/loader_requests.h"
#include "link/converter_probe.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "scan/scan_requests.h"
#include "sim/converter.h"
#include "sim/virtual_serial.h"
#include "tests/app/image_through_dialog.h"
#include "tests/app/window_controls.h"
#include "tests/firmware/firmware_image.h"
#include "tests/support/file_bytes.h"
#include "tests/support/frame_listener.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/virtual_bus.h"

#include <QAbstractButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

constexpr std::uint32_t kNormalBaud = 19200;
constexpr std::uint32_t kLoaderBaud = 256000;

// Two converters, each on a bus with nobody behind it: a scan of ttyUSB0 finds nobody in the
// search and goes on to the direct scan, which asks every address in the loader link.
struct TwoEmptyBuses {
    TwoEmptyBuses() {
        for (const char* name : {"ttyUSB0", "ttyUSB1"})
            serial.addPort(name).attach<sim::Converter>(sim::ConverterConfig{.serialNo = 1207, .mode = '0'});
    }
    sim::VirtualSerialFacility serial;
};

// The window, started on the two buses: its discovery lists both ports.
class EmptyBuses : public testing::Test, protected TwoEmptyBuses {
protected:
    ~EmptyBuses() override { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    // Once the PC has written `frame` on ttyUSB0 at `baud`, `action` runs at the window's next
    // message processing, as a click or a close the operator made meanwhile.
    void afterWrite(std::uint32_t baud, Bytes frame, std::function<void()> action) {
        serial.port("ttyUSB0").attach<test::FrameListener>(baud, std::move(frame),
                                                           [this, action = std::move(action)](int timesHeard) {
                                                               if (timesHeard == 1)
                                                                   QTimer::singleShot(0, &fmMain, action);
                                                           });
    }

    std::size_t loaderWritesOn(const std::string& port) {
        const auto writes = serial.port(port).writes();
        return static_cast<std::size_t>(
            std::count_if(writes.begin(), writes.end(), [](const WireFrame& w) { return w.baud == kLoaderBaud; }));
    }

    std::vector<std::string> loggedTexts() {
        std::vector<std::string> texts;
        const std::string bytes = test::fileBytes(folder.path() / "TrovexUpdate.log");
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", at);
            const std::string line = bytes.substr(at, end - at);
            texts.push_back(line.substr(std::min(line.size(), line.find(" | ") + 3)));
            at = end == std::string::npos ? bytes.size() : end + 2;
        }
        return texts;
    }

    test::FreshFolder folder{"trovex-app-test"};
    qt::TfmMain fmMain{serial, folder.path()};
};

TEST_F(EmptyBuses, ClosingDuringADirectScanStopsItThenWritesTheStopLineAndCloses) {
    fmMain.show();
    afterWrite(kLoaderBaud, GetPack(LinkMode::Loader, rqDevInfoNA(3)), [this] { fmMain.close(); });

    findControl<QAbstractButton>(fmMain, "btScanCtrl")->click();

    EXPECT_FALSE(fmMain.isVisible());
    EXPECT_EQ(fmMain.lastLine(), "Scan breaking!");
    EXPECT_EQ(loaderWritesOn("ttyUSB0"), 3u * 3) << "a stop is honoured before the next address";
    const std::vector<std::string> logged = loggedTexts();
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[logged.size() - 2], "Scan breaking!");
    EXPECT_EQ(logged.back(), "------ Stop program  ------");
}

// Discovery has no stop: a close that comes while it runs waits for its end.
TEST_F(EmptyBuses, ClosingDuringARescanClosesTheWindowOnceDiscoveryHasEnded) {
    fmMain.show();
    std::vector<bool> shownAtProbes;
    for (const char* port : {"ttyUSB0", "ttyUSB1"})
        serial.port(port).attach<test::FrameListener>(kProbeBaud, kProbe,
                                                      [&](int) { shownAtProbes.push_back(fmMain.isVisible()); });
    QTimer::singleShot(0, &fmMain, [this] { fmMain.close(); });  // at discovery's message processing

    findControl<QAbstractButton>(fmMain, "btCOMrescan")->click();

    EXPECT_EQ(shownAtProbes, (std::vector<bool>{true, true})) << "closed while discovery still wrote to it";
    EXPECT_FALSE(fmMain.isVisible());
    EXPECT_EQ(fmMain.lastLine(), "Available 2 converter(s).");
    EXPECT_EQ(loggedTexts().back(), "------ Stop program  ------");
}

TEST_F(EmptyBuses, RescanDuringAScanLeavesTheScanOnThePortItStartedWith) {
    ASSERT_EQ(fmMain.portName(), "ttyUSB0");
    afterWrite(kNormalBaud, GetPack(LinkMode::Normal, rqQuietLine()),
               [this] { findControl<QAbstractButton>(fmMain, "btCOMrescan")->click(); });

    findControl<QAbstractButton>(fmMain, "btScanCtrl")->click();

    EXPECT_EQ(fmMain.portName(), "ttyUSB1") << "the scan held ttyUSB0 while the ports were probed";
    EXPECT_EQ(fmMain.lastLine(), "Scan completed.");
    EXPECT_EQ(loaderWritesOn("ttyUSB0"), 255u * 3) << "every address asked three times on the scan's own bus";
    EXPECT_EQ(loaderWritesOn("ttyUSB1"), 0u);
}

// Controller 1234 takes the update, but its loader's first block request never arrives sound:
// the update asks it again and again ("Synchronization"), as long as nobody stops it.
TEST(ClosingDuringAnUpdate, StopsItAtItsNextSynchronizationThenCloses) {
    test::FreshFolder folder{"trovex-app-test"};
    VirtualBus bus;
    const Bytes payload = imagePayload(2000);
    bus.controller.config().loader.payload = payload;
    bus.controller.config().loader.blockFaults = {{sim::BlockFault::Kind::badCheck, 0, 1000}};
    qt::TfmMain fmMain(bus.serial, folder.path());
    loadImageThroughTheDialog(fmMain, folder.path() / "door.rom", payload);
    findControl<QSpinBox>(fmMain, "seSN")->setValue(1234);
    fmMain.show();
    const Bytes next = GetPack(LinkMode::Normal, rqLoaderKeyword(1234, kNextKeyword));
    int nextsHeard = 0;
    bus.serial.port("ttyUSB0").attach<test::FrameListener>(kNormalBaud, next, [&](int timesHeard) {
        nextsHeard = timesHeard;
        if (timesHeard == 5) fmMain.close();
    });

    findControl<QAbstractButton>(fmMain, "btProg")->click();

    EXPECT_FALSE(fmMain.isVisible());
    const std::vector<std::string> lines = logViewLines(fmMain);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Synchronization");
    EXPECT_EQ(lines.back(), "Wrong answer");
    EXPECT_EQ(bus.serial.openPortCount(), 0);
    EXPECT_LT(nextsHeard, 10) << "the update went on after the close";
    EXPECT_TRUE(test::fileBytes(folder.path() / "TrovexUpdate.log").ends_with(" | ------ Stop program  ------\r\n"));
}

}  // namespace
}  // namespace trovex
