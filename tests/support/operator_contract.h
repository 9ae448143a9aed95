#pragma once

// The cases every operator must pass alike wherever the operations can see it: the windows, the
// console, the quiet operator and the recording operator the operation tests use. A test file
// instantiates them with the harnesses of its system.
#include "core/operator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trovex::test {

struct OperatorHarness {
    virtual ~OperatorHarness() = default;
    virtual Operator& op() = 0;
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

    // A device's text joins the view as the whole line would; only a console shows it otherwise.
    op.addDeviceLine(">> ", "Main\r\nDoor");
    op.addLine("Scan completed.");
    EXPECT_EQ(takeLines(), (ContractLines{">> Main", "Door", "Scan completed."}));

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

// The update's progress, told as values, shows as one line moving in place until another line
// comes; the transfer's end takes the last line's place.
TEST_P(OperatorContract, ProgressLine) {
    op.addLine("Upload");
    op.showProgress({0, 1000});
    op.showProgress({505, 1000});
    op.addLine("Synchronization");
    op.showProgress({999, 1000});
    op.addLine("Synchronization");
    op.showProgress({1000, 1000, true});
    EXPECT_EQ(takeLines(),
              (ContractLines{"Upload", "Progress - 50%", "Synchronization", "Progress - 99%", "Progress - 100%"}));

    op.showProgress({0, 0});  // an empty payload is through at once
    EXPECT_EQ(takeLines(), (ContractLines{"Progress - 100%"}));
}

TEST_P(OperatorContract, Texts) {
    EXPECT_EQ(op.text(TextId::checkCaption), "Check");
    EXPECT_EQ(op.text(static_cast<TextId>(6)), "");
}

}  // namespace trovex::test
