// The Qt window, the console window and the recording window the operation tests use
// must behave alike wherever the operations can see them.
#include "app/window/main_window.h"
#include "cli/console_window.h"
#include "tests/app/virtual_bus.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_window.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace trovex {
namespace {

// What a test needs of one implementation: the window as the operations see it, and two facts
// about its controls that each harness reads in its own way. The virtual destructor is needed
// because the fixture deletes harnesses through this base.
struct Harness {
    virtual ~Harness() = default;
    virtual Window& window() = 0;
    virtual std::string checkNetAddrCaption() = 0;
    virtual bool identifyVisible() = 0;
};

struct RecordingHarness : Harness {
    RecordingWindow recorder;
    Window& window() override { return recorder; }
    std::string checkNetAddrCaption() override { return recorder.checkNetAddrCaption; }
    bool identifyVisible() override { return recorder.identifyVisible; }
};

// The streams stand before the console because it is built on them: members are initialised in the
// order of declaration and destroyed in reverse.
struct ConsoleHarness : Harness {
    std::ostringstream out;
    std::istringstream in;
    cli::ConsoleWindow console{{out, false, out, in, false}, Language::English, std::nullopt};
    Window& window() override { return console; }
    std::string checkNetAddrCaption() override { return console.checkNetAddrCaption(); }
    bool identifyVisible() override { return console.identifyVisible(); }
};

// Its discovery finds the converter on COM1, the recorder's port; the log view
// then starts empty as the recorder's does.
struct QtHarness : Harness {
    // The bus and the folder come before the window, which is constructed from both and, as the
    // last member, goes first.
    VirtualBus bus{"COM1"};
    test::FreshFolder folder{"trovex-app-test"};
    TfmMain fmMain{bus.serial, folder.path()};
    QtHarness() { fmMain.clearLog(); }
    Window& window() override { return fmMain; }
    std::string checkNetAddrCaption() override {
        // The buttons are found by object name, so renaming one in the window breaks the lookup
        // here without a compile error.
        return fmMain.findChild<QToolButton*>("btCheckNetAddr")->text().toStdString();
    }
    // The window is never shown in these tests, and isVisible() is false for every child of a
    // window not shown. isHidden() tells whether the button itself was hidden.
    bool identifyVisible() override { return !fmMain.findChild<QToolButton*>("btIdentify")->isHidden(); }
};

struct Implementation {
    const char* name;
    // A factory and not a finished harness, so that each test starts with a window no other test
    // has touched.
    std::function<std::unique_ptr<Harness>()> make;
};

// Each TEST_P below runs once for each implementation listed at the end. The tests speak to the
// window through the seam, and to the harness only for what the seam does not tell.
class WindowContract : public testing::TestWithParam<Implementation> {
protected:
    std::unique_ptr<Harness> harness = GetParam().make();
    // Refers into the harness, so it must be declared after it.
    Window& window = harness->window();

    // Reads the log view bottom up through the seam, emptying it.
    std::vector<std::string> takeLines() {
        // Sized first and filled from its end, so the lines come out top down although they are
        // read bottom up.
        std::vector<std::string> lines(static_cast<std::size_t>(window.lineCount()));
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            *line = window.lastLine();
            window.deleteLastLine();
        }
        EXPECT_EQ(window.lineCount(), 0);
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_P(WindowContract, LogViewLines) {
    EXPECT_EQ(window.lineCount(), 0);
    EXPECT_EQ(window.lastLine(), "");

    window.addLine("Rescan");
    window.addLine("\r\nAvailable 2 converter(s).");
    window.addLine("");
    window.addLine("x\ny\rz");
    // 1 + 2 + 1 + 3 lines: "\r\n", "\n" and a lone "\r" each break a line, a leading break leaves
    // an empty line before the text, and an empty text is a line too.
    EXPECT_EQ(window.lineCount(), 7);
    EXPECT_EQ(takeLines(), (Lines{"Rescan", "", "Available 2 converter(s).", "", "x", "y", "z"}));

    window.addLine("Upload");
    window.addLine("Progress - 0%");
    window.beginUpdate();
    window.replaceLastLine("Progress - 50%");
    window.endUpdate();
    // A replacement may hold a line break: the one progress line becomes two, while "Upload" above
    // it stays.
    window.replaceLastLine("Progress - 100%\r\ndone");
    EXPECT_EQ(takeLines(), (Lines{"Upload", "Progress - 100%", "done"}));

    window.deleteLastLine();  // nothing to delete
    // With no last line to replace, the text is added as the first one.
    window.replaceLastLine("only");
    EXPECT_EQ(window.lineCount(), 1);
    window.clearLog();
    EXPECT_EQ(window.lineCount(), 0);
    // One empty line is not an empty log: lastLine() gives "" for both, and only the count tells
    // them apart.
    window.addLine("");
    EXPECT_EQ(takeLines(), (Lines{""}));
}

TEST_P(WindowContract, NetAdrCaptionRuleAndFieldRanges) {
    struct Step {
        int set;
        int value;
        const char* caption;
    };
    // The address is held to 0..255, and 0 alone gives "Scan" and hides the identify button. -1
    // follows 255 and 300 follows 1, so ending at 0 and at 255 shows that the values were clamped
    // and not ignored.
    for (const Step step : {Step{5, 5, "Check"}, Step{0, 0, "Scan"}, Step{255, 255, "Check"}, Step{-1, 0, "Scan"},
                            Step{1, 1, "Check"}, Step{300, 255, "Check"}}) {
        window.setNetAdr(step.set);
        EXPECT_EQ(window.netAdr(), step.value) << step.set;
        EXPECT_EQ(harness->checkNetAddrCaption(), step.caption) << step.set;
        EXPECT_EQ(harness->identifyVisible(), step.value >= 1) << step.set;
    }

    EXPECT_EQ(window.serialNo(), 1);
    // The serial number's range begins at 1, not 0 as the address does: 0 becomes 1 and 70000
    // becomes 65535.
    for (const auto& [set, value] : {std::pair{0, 1}, std::pair{65535, 65535}, std::pair{70000, 65535}}) {
        window.setSerialNo(set);
        EXPECT_EQ(window.serialNo(), value) << set;
    }
}

TEST_P(WindowContract, PortList) {
    EXPECT_EQ(window.portName(), "COM1");
    EXPECT_EQ(window.portCount(), 1);

    window.clearPorts();
    EXPECT_EQ(window.portName(), "");
    EXPECT_EQ(window.portCount(), 0);
    // Selecting in an empty list must do no harm and leave no name selected.
    window.selectFirstPort();
    EXPECT_EQ(window.portName(), "");

    window.addPort("ttyUSB0");
    window.addPort("ttyUSB1");
    EXPECT_EQ(window.portCount(), 2);
    EXPECT_EQ(window.portName(), "") << "adding leaves the selection alone";
    window.selectFirstPort();
    EXPECT_EQ(window.portName(), "ttyUSB0");
}

TEST_P(WindowContract, CaptionsAndTexts) {
    EXPECT_EQ(window.text(IDS_113), "Check");
    // An id that has no text gives an empty string.
    EXPECT_EQ(window.text(static_cast<TextId>(6)), "");
    EXPECT_EQ(window.windowCaption(), "Trovex update V1.7");
    window.setWindowCaption("Trovex update V1.7  <fw.rom>");
    EXPECT_EQ(window.windowCaption(), "Trovex update V1.7  <fw.rom>");
}

// The last argument names each test after its implementation, as in
// Windows/WindowContract.PortList/Qt. GoogleTest wants these names unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowContract,
    testing::Values(Implementation{"Recording", [] { return std::make_unique<RecordingHarness>(); }},
                    Implementation{"Qt", [] { return std::make_unique<QtHarness>(); }},
                    Implementation{"Console", [] { return std::make_unique<ConsoleHarness>(); }}),
    [](const testing::TestParamInfo<Implementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovex
