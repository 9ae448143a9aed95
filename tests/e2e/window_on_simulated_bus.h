#pragma once

#include "app/window/main_window.h"
#include "tests/app/modal_answers.h"
#include "tests/app/window_controls.h"
#include "tests/e2e/simulated_bus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovex::test {

// The real window on trovex-sim's bus: set a field, click, read the log view; boxes are answered
// as the test has set them up.
class WindowOnSimulatedBus : public ::testing::Test {
public:
    using Lines = std::vector<std::string>;

protected:
    explicit WindowOnSimulatedBus(const std::string& description = kSimulatedBus,
                                  const std::vector<std::filesystem::path>& besideIt = {})
        : bus(description, besideIt) {}

    void SetUp() override {
        ASSERT_TRUE(bus.waitUntilReady()) << bus.trace();
        fmMain = std::make_unique<qt::TfmMain>(serialFacility(), bus.folder());
        // A box waits for the operator; answer it here, or the click never returns.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { answerModalBox(); });
        boxWatch.start(10);
    }

    // What the window opens its ports through: the simulator's pseudo-terminal by default.
    virtual SerialFacility& serialFacility() { return bus.serial(); }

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

    SimulatedBus bus;
    std::unique_ptr<qt::TfmMain> fmMain;
    QTimer boxWatch;
    std::optional<QString> inputEntry;  // typed into the next input box, then OK
    QString inputDefault;               // what that box offered
    std::optional<QString> fileToOpen;  // chosen in the next open-file dialog, then a Yes to its question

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
        if (auto* dialog = qobject_cast<QFileDialog*>(box); dialog != nullptr && fileToOpen) {
            chooseFile(*dialog, *std::exchange(fileToOpen, std::nullopt));
            confirmNext = true;
            return;
        }
        auto* message = qobject_cast<QMessageBox*>(box);
        if (message != nullptr && std::exchange(confirmNext, false)) {
            if (QAbstractButton* yes = message->button(QMessageBox::Yes))
                yes->click();
            else
                message->reject();
            return;
        }
        ADD_FAILURE() << "unexpected box: " << (message ? message->text() : box->windowTitle()).toStdString();
        box->close();
    }

    bool confirmNext = false;
};

}  // namespace trovex::test
