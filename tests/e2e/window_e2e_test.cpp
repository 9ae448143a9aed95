// The real window through the Linux backend against trovex-sim: set a field, click, read the log view.
#include "app/window/main_window.h"
#include "tests/app/window_controls.h"
#include "tests/e2e/simulated_bus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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
#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

using Lines = std::vector<std::string>;

class WindowOnSimulatedBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.waitUntilReady()) << bus.trace();
        fmMain = std::make_unique<TfmMain>(bus.serial(), bus.folder());
        // A box waits for the operator; answer it here, or the click never returns.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { answerModalBox(); });
        boxWatch.start(10);
    }

    void setField(const char* name, int value) { findControl<QSpinBox>(*fmMain, name)->setValue(value); }
    int field(const char* name) { return findControl<QSpinBox>(*fmMain, name)->value(); }
    void click(const char* button) { findControl<QAbstractButton>(*fmMain, button)->click(); }
    Lines logLines() { return logViewLines(*fmMain); }

    // True when the simulator has seen the tool write exactly `frame` at `baud`.
    bool traced(std::uint32_t baud, const std::string& frame) {
        std::string speed = std::to_string(baud);
        speed.insert(0, speed.size() < 6 ? 6 - speed.size() : 0, ' ');  // the trace's column
        return bus.trace().find("PC->bus  " + speed + "  " + frame + "  |") != std::string::npos;
    }

    std::string logFile() const {
        std::ifstream file(bus.folder() / "TrovexUpdate.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    test::SimulatedBus bus;
    std::unique_ptr<TfmMain> fmMain;
    QTimer boxWatch;
    std::optional<QString> inputEntry;  // typed into the next input box, then OK
    QString inputDefault;               // what that box offered

private:
    void answerModalBox() {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) return;
        if (auto* input = qobject_cast<QInputDialog*>(box); input != nullptr && inputEntry) {
            inputDefault = input->textValue();
            input->setTextValue(*std::exchange(inputEntry, std::nullopt));
            input->accept();
            return;
        }
        const auto* message = qobject_cast<QMessageBox*>(box);
        ADD_FAILURE() << "unexpected box: " << (message ? message->text() : box->windowTitle()).toStdString();
        box->close();
    }
};

TEST_F(WindowOnSimulatedBus, StartUpDiscoveryListsTheSimulatedConverter) {
    auto* cbPort = findControl<QComboBox>(*fmMain, "cbPort");
    ASSERT_EQ(cbPort->count(), 1);
    EXPECT_EQ(cbPort->currentText().toStdString(), bus.linkPath());
    EXPECT_EQ(logLines(), (Lines{bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".", "",
                                 "Available 1 converter(s)."}));
}

TEST_F(WindowOnSimulatedBus, CheckByAddressShowsTheControllerAndItsInformationLines) {
    setField("seNetAdr", 5);
    click("btCheckNetAddr");

    EXPECT_EQ(logLines(), (Lines{"Type Ctrl is 0x31", "Version firmware is 2.15", "Serial number  is 1234",
                                 "Memory size is 8 kb", "", ">> Main entrance", ">> Главный вход, 1 этаж"}));
    EXPECT_EQ(field("seSN"), 1234);
    EXPECT_TRUE(traced(19200, "FA 20 05 FF 03 FD 00 02 F5")) << bus.trace();
}

TEST_F(WindowOnSimulatedBus, CheckBySerialNumberFindsTheWiegandController) {
    setField("seSN", 4321);
    click("btCheckSN");

    EXPECT_EQ(logLines(), (Lines{"Type Ctrl is 0x32", "Version firmware is 3.2", "Network address is 7",
                                 "Memory size is 4 kb", "Device in the mode \"Weigand\"!", "", "Parking gate"}));
    EXPECT_EQ(field("seNetAdr"), 7);
}

// The probe of the free address waits out its three attempts, about 1.8 s.
TEST_F(WindowOnSimulatedBus, AddressChangeThroughTheInputBoxMovesTheController) {
    setField("seNetAdr", 5);
    setField("seSN", 1234);
    inputEntry = "12";
    click("btSetNewNA");

    EXPECT_FALSE(inputEntry.has_value()) << "no input box";
    EXPECT_EQ(inputDefault, "5");
    EXPECT_EQ(logLines(), Lines{"Network address was successfully changed from 5 to 12."});
    EXPECT_TRUE(logFile().ends_with(" | Network address was successfully changed from 5 to 12.\r\n")) << logFile();
    EXPECT_EQ(field("seNetAdr"), 12);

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

}  // namespace
}  // namespace trovex
