#pragma once

// The cases every operator must pass alike wherever the operations can see it: the windows, the
// console and the recording operator the operation tests use. A test file instantiates them
// with the harnesses of its system.
#include "cli/console_operator.h"
#include "core/operator.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace trovex::test {

struct OperatorHarness {
    virtual ~OperatorHarness() = default;
    virtual Operator& op() = 0;
};

struct RecordingHarness : OperatorHarness {
    RecordingOperator recorder;
    Operator& op() override { return recorder; }
};

struct ConsoleHarness : OperatorHarness {
    std::ostringstream out;
    std::istringstream in;
    cli::ConsoleOperator console{{out, false, out, in, false}, Language::English, std::nullopt};
    Operator& op() override { return console; }
};

struct OperatorImplementation {
    const char* name;
    std::function<std::unique_ptr<OperatorHarness>()> make;
};

inline std::string implementationName(const testing::TestParamInfo<OperatorImplementation>& info) {
    return info.param.name;
}

class OperatorContract : public testing::TestWithParam<OperatorImplementation> {
protected:
    std::unique_ptr<OperatorHarness> harness = GetParam().make();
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

using ContractLines = std::vector<std::string>;

TEST_P(OperatorContract, LogViewLines) {
    EXPECT_EQ(op.lineCount(), 0);
    EXPECT_EQ(op.lastLine(), "");

    op.addLine("Rescan");
    op.addLine("\r\nAvailable 2 converter(s).");
    op.addLine("");
    op.addLine("x\ny\rz");
    EXPECT_EQ(op.lineCount(), 7);
    EXPECT_EQ(takeLines(), (ContractLines{"Rescan", "", "Available 2 converter(s).", "", "x", "y", "z"}));

    op.addLine("Upload");
    op.addLine("Progress - 0%");
    op.beginUpdate();
    op.replaceLastLine("Progress - 50%");
    op.endUpdate();
    op.replaceLastLine("Progress - 100%\r\ndone");
    EXPECT_EQ(takeLines(), (ContractLines{"Upload", "Progress - 100%", "done"}));

    op.deleteLastLine();  // nothing to delete
    op.replaceLastLine("only");
    EXPECT_EQ(op.lineCount(), 1);
    op.clearLog();
    EXPECT_EQ(op.lineCount(), 0);
    op.addLine("");
    EXPECT_EQ(takeLines(), (ContractLines{""}));
}

TEST_P(OperatorContract, Texts) {
    EXPECT_EQ(op.text(TextId::checkCaption), "Check");
    EXPECT_EQ(op.text(static_cast<TextId>(6)), "");
}

}  // namespace trovex::test
