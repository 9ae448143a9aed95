// What the window does when the operator closes it or rescans the ports while an operation runs.
#include "app/window/main_window.h"
#include "sim/converter.h"
#include "sim/virtual_serial.h"
#include "tests/app/window_controls.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"

#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace trovex {
namespace {

constexpr std::uint32_t kLoaderBaud = 256000;

// Two converters, each on a bus with nobody behind it: a scan of ttyUSB0 finds nobody in the
// search and goes on to the direct scan, which asks every address in the loader link.
class EmptyBuses : public testing::Test {
protected:
    EmptyBuses() {
        for (const char* name : {"ttyUSB0", "ttyUSB1"})
            serial.addPort(name).attach<sim::Converter>(sim::ConverterConfig{.serialNo = 1207, .mode = '0'});
    }
    ~EmptyBuses() override { EXPECT_EQ(serial.openPortCount(), 0) << "a port was left open"; }

    // Runs `action` once, at the first message processing where `when` holds.
    void onceWhen(std::function<bool()> when, std::function<void()> action) {
        auto* timer = new QTimer(&fmMain);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, when = std::move(when), action = std::move(action)] {
            if (!when()) return;
            timer->stop();
            action();
        });
        timer->start();
    }

    bool lastLineStartsWith(const std::string& start) const { return fmMain.lastLine().starts_with(start); }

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
    sim::VirtualSerialFacility serial;
    TfmMain fmMain{serial, folder.path()};
};

TEST_F(EmptyBuses, ClosingDuringADirectScanStopsItThenWritesTheStopLineAndCloses) {
    fmMain.show();
    onceWhen([this] { return lastLineStartsWith("Seek address - 3"); }, [this] { fmMain.close(); });

    findControl<QAbstractButton>(fmMain, "btScanCtrl")->click();

    EXPECT_FALSE(fmMain.isVisible());
    EXPECT_EQ(fmMain.lastLine(), "Scan breaking!");
    EXPECT_LE(loaderWritesOn("ttyUSB0"), 3u * 4) << "a stop is honoured before the next address";
    const std::vector<std::string> logged = loggedTexts();
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[logged.size() - 2], "Scan breaking!");
    EXPECT_EQ(logged.back(), "------ Stop program  ------");
}

TEST_F(EmptyBuses, RescanDuringAScanLeavesTheScanOnThePortItStartedWith) {
    ASSERT_EQ(fmMain.portName(), "ttyUSB0");
    onceWhen([this] { return serial.port("ttyUSB0").isOpen(); },
             [this] { findControl<QAbstractButton>(fmMain, "btCOMrescan")->click(); });

    findControl<QAbstractButton>(fmMain, "btScanCtrl")->click();

    EXPECT_EQ(fmMain.portName(), "ttyUSB1") << "the scan held ttyUSB0 while the ports were probed";
    EXPECT_EQ(fmMain.lastLine(), "Scan completed.");
    EXPECT_EQ(loaderWritesOn("ttyUSB0"), 255u * 3) << "every address asked three times on the scan's own bus";
    EXPECT_EQ(loaderWritesOn("ttyUSB1"), 0u);
}

}  // namespace
}  // namespace trovex
