// The real window through the Linux backend against trovex-sim: set a field, click, read the log view.
#include "app/window/main_window.h"
#include "sim/image_payload.h"
#include "tests/app/window_controls.h"
#include "tests/e2e/window_on_simulated_bus.h"
#include "tests/support/demo_bus_scan.h"
#include "tests/support/traced_blocks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using test::WindowOnSimulatedBus;
using Lines = WindowOnSimulatedBus::Lines;

// Drives the window's controls against a trovex-sim process and compares the log view, the fields,
// the log file and the simulator's trace. The base fixture's SetUp waits for the simulator, builds
// the window and starts a timer that answers modal boxes, so a test sets inputEntry or fileToOpen
// before the click that opens the box. Results are read straight after a click, which relies on
// the operation having ended when the click returns. The later tests run on the demonstration bus,
// whose trace they also take apart to see what was really sent.
TEST_F(WindowOnSimulatedBus, StartUpDiscoveryListsTheSimulatedConverter) {
    auto* cbPort = findControl<QComboBox>(*fmMain, "cbPort");
    // Exactly one entry, whatever ports the machine has: the facility lists only the simulator's
    // link. No click comes first, as discovery has run by the time SetUp returns.
    ASSERT_EQ(cbPort->count(), 1);
    EXPECT_EQ(cbPort->currentText().toStdString(), bus.linkPath());
    EXPECT_EQ(logLines(), (Lines{bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".", "",
                                 "Available 1 converter(s)."}));
}

TEST_F(WindowOnSimulatedBus, CheckByAddressShowsTheControllerAndItsInformationLines) {
    setField("seNetAdr", 5);
    click("btCheckNetAddr");

    EXPECT_EQ(logLines(), test::kSimulatedBusAddress5Lines);
    // Nothing here sets this field, so 1234 shows that the check wrote the controller's serial
    // number back.
    EXPECT_EQ(field("seSN"), 1234);
    // traced() wants the column bar right after the last byte, so a longer frame that merely
    // begins like this one does not match.
    EXPECT_TRUE(traced(19200, "FA 20 05 FF 03 FD 00 02 F5")) << bus.trace();
}

TEST_F(WindowOnSimulatedBus, CheckBySerialNumberFindsTheWiegandController) {
    setField("seSN", 4321);
    click("btCheckSN");

    // By serial number the log gives the address instead of the number asked for, and the
    // information line lacks the ">> " of the check by address. Type 50 of the bus description
    // shows as 0x32.
    EXPECT_EQ(logLines(), (Lines{"Type Ctrl is 0x32", "Version firmware is 3.2", "Network address is 7",
                                 "Memory size is 4 kb", "Device in the mode \"Weigand\"!", "", "Parking gate"}));
    EXPECT_EQ(field("seNetAdr"), 7);
}

// The probe of the free address waits out its three attempts, about 1.8 s.
TEST_F(WindowOnSimulatedBus, AddressChangeThroughTheInputBoxMovesTheController) {
    setField("seNetAdr", 5);
    setField("seSN", 1234);
    // Set before the click: the input box opens inside it, and the timer takes the entry from
    // here.
    inputEntry = "12";
    click("btSetNewNA");

    // answerModalBox() empties the optional when it uses it, so a value left here means the box
    // never opened.
    EXPECT_FALSE(inputEntry.has_value()) << "no input box";
    EXPECT_EQ(inputDefault, "5");
    EXPECT_EQ(logLines(), Lines{"Network address was successfully changed from 5 to 12."});
    // The file is read in binary, so the \r\n must match too; ends_with leaves whatever stands
    // before the bar out of the comparison.
    EXPECT_TRUE(logFile().ends_with(" | Network address was successfully changed from 5 to 12.\r\n")) << logFile();
    EXPECT_EQ(field("seNetAdr"), 12);

    // No setField here: the address change has left 12 in the field, so this check goes to the new
    // address.
    click("btCheckNetAddr");
    const Lines atNewAddress = logLines();
    ASSERT_GE(atNewAddress.size(), 3u);
    EXPECT_EQ(atNewAddress[2], "Serial number  is 1234");
}

TEST_F(WindowOnSimulatedBus, OpenDoorSendsTheCommandInANormalFrame) {
    setField("seNetAdr", 5);
    click("btIdentify");

    EXPECT_EQ(logLines(), (Lines{"Identify ...", "Sent command - \"open door\"."}));
    EXPECT_TRUE(traced(19200, "FA 01 05 07 00 07 F5")) << bus.trace();
}

// The README's demonstration: sim/demo-bus.json, whose Torvo-Net converter 3000 has controllers
// 5001 and 5002 (its loader running) behind it, and whose controller 1234 takes the demo image.
class WindowOnTheDemoBus : public WindowOnSimulatedBus {
protected:
    // The image is copied into the bus's folder under its own file name; the update test opens it
    // there as demo.rom.
    WindowOnTheDemoBus() : WindowOnSimulatedBus(demoBus(), {TROVEX_DEMO_IMAGE}) {}

    // Static because its result is an argument of the base constructor, which runs before this
    // object's own part exists.
    static std::string demoBus() {
        std::ifstream file(TROVEX_DEMO_BUS);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // The windows of the range requests in the simulator's trace, in the order written.
    std::vector<std::pair<unsigned, unsigned>> tracedRangeWindows() {
        std::vector<std::pair<unsigned, unsigned>> windows;
        std::istringstream trace(bus.trace());
        for (std::string line; std::getline(trace, line);) {
            const auto at = line.find("PC->bus   19200  ");
            const auto payload = line.find("| 20 00 00 FC ");
            if (at == std::string::npos || payload == std::string::npos) continue;
            unsigned lowLo, lowHi, highLo, highHi;
            // The marker found above is 14 characters long, so this starts at the first bound's
            // low byte.
            std::istringstream bounds(line.substr(payload + 14));
            bounds >> std::hex >> lowLo >> lowHi >> highLo >> highHi;
            // Each bound comes low byte first: 00 00 FF 7F gives the window 0 to 0x7FFF.
            const unsigned low = lowLo | lowHi << 8, high = highLo | highHi << 8;
            if (low <= high) windows.emplace_back(low, high);  // not the quiet-line request
        }
        return windows;
    }
};

TEST_F(WindowOnTheDemoBus, ScanReportsTheBusInSerialOrderThenTheConvertersControllers) {
    // The button scans only with address 0 in the field; with 5 there the same click checks one
    // controller.
    ASSERT_EQ(field("seNetAdr"), 0);
    click("btCheckNetAddr");

    EXPECT_EQ(logLines(), test::demoBusScanLines);
    EXPECT_EQ(findControl<QAbstractButton>(*fmMain, "btCheckNetAddr")->text(), "Scan");
    EXPECT_TRUE(logFile().ends_with(" | Scan completed.\r\n")) << logFile();

    const auto windows = tracedRangeWindows();
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(windows.empty()) << bus.trace();
    EXPECT_EQ(windows.front(), std::make_pair(0u, 0x7FFFu));
    EXPECT_EQ(windows.back().second, 0xFFFFu);
    // Equal lower bounds are allowed: 0 to 0x7FFF followed by 0 to 0x3FFF would pass, a step back
    // to a lower start would not.
    for (std::size_t i = 1; i < windows.size(); ++i)
        EXPECT_GE(windows[i].first, windows[i - 1].first) << "windows in increasing order";
}

// The second click comes while the scan processes window messages after a listen.
TEST_F(WindowOnTheDemoBus, SecondClickStopsTheScan) {
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (logLines().size() < 3) return;  // once the first controller is reported
        // Stopped before the click, so that a further timeout cannot click again and start a new
        // scan.
        stopper.stop();
        click("btScanCtrl");
    });
    // Started before the click, which does not return until the scan is over; the timer fires from
    // the messages the scan processes meanwhile.
    stopper.start(0);
    click("btScanCtrl");

    // The first controller's report is still completed before the scan breaks off. Version 02.0F
    // is hexadecimal for 2.15.
    EXPECT_EQ(logLines(), (Lines{"Scanning started ...", " ", "#1 Network Address is \"5\". Serial number is \"1234\".",
                                 " Type = 0x31 Version 02.0F", "   Main entrance", "", "Scan breaking!"}));
    EXPECT_EQ(findControl<QAbstractButton>(*fmMain, "btCheckNetAddr")->text(), "Scan");
}

// Load the demo image through the dialog, update controller 1234 with it, and find the new
// version. The simulator's trace holds every block the tool sent.
TEST_F(WindowOnTheDemoBus, UpdatesTheDemoControllerWithTheDemoImage) {
    fileToOpen = QString::fromStdString((bus.folder() / "demo.rom").string());
    click("btLoadImage");
    ASSERT_FALSE(fileToOpen.has_value()) << "no open-file dialog";
    // Qt ignores click() on a disabled button, so without this the update would silently not
    // start.
    ASSERT_TRUE(findControl<QAbstractButton>(*fmMain, "btProg")->isEnabled());

    setField("seSN", 1234);
    click("btProg");

    EXPECT_EQ(logLines(), (Lines{"Type Ctrl is 0x31", "Version firmware is 2.15", "Loader Firmware - activated",
                                 "The device has started the process of updating", "Progress - 100%",
                                 "Firmware program successfully completed",
                                 "Waiting for startup of the new firmware...", "Firmware started successfully."}));
    const std::string log = logFile();
    EXPECT_NE(log.find(" | Upload firmware to S/N=1234\r\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(" | Firmware program successfully completed\r\n")) << log;

    const Bytes payload = sim::readImagePayload(bus.folder() / "demo.rom");
    const auto blocks = test::tracedBlocks(bus.trace(), 1234, 19200);
    Bytes sent;
    for (const auto& [offset, data] : blocks) {
        // Each block must begin where the bytes so far end, so a gap, a repeat or a swap fails
        // here.
        EXPECT_EQ(offset, sent.size()) << "blocks in a row";
        sent.insert(sent.end(), data.begin(), data.end());
    }
    // Rounds up to whole blocks of 255 bytes: 255 bytes make 1 block, 256 make (256 + 254) / 255 =
    // 2.
    EXPECT_EQ(blocks.size(), (payload.size() + 254) / 255);
    EXPECT_EQ(sent, payload);

    setField("seNetAdr", 5);
    click("btCheckNetAddr");
    const Lines check = logLines();
    ASSERT_GE(check.size(), 2u);
    // The log above showed 2.15 before the update, so this tells that the controller now reports
    // the new firmware.
    EXPECT_EQ(check[1], "Version firmware is 2.16");
}

}  // namespace
}  // namespace trovex
