// The Qt window, the console and the recording operator the operation tests use must behave
// alike wherever the operations can see them.
#include "app/window/main_window.h"
#include "cli/console_operator.h"
#include "tests/app/virtual_bus.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace trovex {
namespace {

struct Harness {
    virtual ~Harness() = default;
    virtual Operator& op() = 0;
};

struct RecordingHarness : Harness {
    RecordingOperator recorder;
    Operator& op() override { return recorder; }
};

struct ConsoleHarness : Harness {
    std::ostringstream out;
    std::istringstream in;
    cli::ConsoleOperator console{{out, false, out, in, false}, Language::English, std::nullopt};
    Operator& op() override { return console; }
};

// Its discovery finds the converter on COM1; the log view then starts empty as the others' do.
struct QtHarness : Harness {
    VirtualBus bus{"COM1"};
    test::FreshFolder folder{"trovex-app-test"};
    TfmMain fmMain{bus.serial, folder.path()};
    QtHarness() { fmMain.clearLog(); }
    Operator& op() override { return fmMain; }
};

struct Implementation {
    const char* name;
    std::function<std::unique_ptr<Harness>()> make;
};

class OperatorContract : public testing::TestWithParam<Implementation> {
protected:
    std::unique_ptr<Harness> harness = GetParam().make();
    Operator& op = harness->op();

    // Reads the log view bottom up through the seam, emptying it.
    std::vector<std::string> takeLines() {
        std::vector<std::string> lines(static_cast<std::size_t>(op.lineCount()));
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            *line = op.lastLine();
            op.deleteLastLine();
        }
        EXPECT_EQ(op.lineCount(), 0);
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_P(OperatorContract, LogViewLines) {
    EXPECT_EQ(op.lineCount(), 0);
    EXPECT_EQ(op.lastLine(), "");

    op.addLine("Rescan");
    op.addLine("\r\nAvailable 2 converter(s).");
    op.addLine("");
    op.addLine("x\ny\rz");
    EXPECT_EQ(op.lineCount(), 7);
    EXPECT_EQ(takeLines(), (Lines{"Rescan", "", "Available 2 converter(s).", "", "x", "y", "z"}));

    op.addLine("Upload");
    op.addLine("Progress - 0%");
    op.beginUpdate();
    op.replaceLastLine("Progress - 50%");
    op.endUpdate();
    op.replaceLastLine("Progress - 100%\r\ndone");
    EXPECT_EQ(takeLines(), (Lines{"Upload", "Progress - 100%", "done"}));

    op.deleteLastLine();  // nothing to delete
    op.replaceLastLine("only");
    EXPECT_EQ(op.lineCount(), 1);
    op.clearLog();
    EXPECT_EQ(op.lineCount(), 0);
    op.addLine("");
    EXPECT_EQ(takeLines(), (Lines{""}));
}

TEST_P(OperatorContract, Texts) {
    EXPECT_EQ(op.text(TextId::checkCaption), "Check");
    EXPECT_EQ(op.text(static_cast<TextId>(6)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorContract,
    testing::Values(Implementation{"Recording", [] { return std::make_unique<RecordingHarness>(); }},
                    Implementation{"Qt", [] { return std::make_unique<QtHarness>(); }},
                    Implementation{"Console", [] { return std::make_unique<ConsoleHarness>(); }}),
    [](const testing::TestParamInfo<Implementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovex
