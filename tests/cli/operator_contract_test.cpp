// The console, the quiet operator and the recording operator the operation tests use behave as
// every operator does wherever the operations can see them.
#include "tests/support/operator_contract.h"
#include "cli/console_operator.h"
#include "cli/quiet_operator.h"
#include "tests/support/recording_operator.h"

#include <sstream>

namespace trovex::test {
namespace {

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

struct QuietHarness : OperatorHarness {
    RecordingOperator voice;
    cli::QuietOperator quiet{voice};
    Operator& op() override { return quiet; }
};

INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorContract,
    testing::Values(OperatorImplementation{"Recording", [] { return std::make_unique<RecordingHarness>(); }},
                    OperatorImplementation{"Console", [] { return std::make_unique<ConsoleHarness>(); }},
                    OperatorImplementation{"Quiet", [] { return std::make_unique<QuietHarness>(); }}),
    implementationName);

}  // namespace
}  // namespace trovex::test
