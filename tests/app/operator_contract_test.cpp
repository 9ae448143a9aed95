// The Qt window behaves as every operator does wherever the operations can see it.
#include "tests/support/operator_contract.h"
#include "app/window/main_window.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/virtual_bus.h"

namespace trovex::test {
namespace {

// Its discovery finds the converter on COM1; the log view then starts empty as the others' do.
struct QtHarness : OperatorHarness {
    VirtualBus bus{"COM1"};
    FreshFolder folder{"trovex-app-test"};
    qt::TfmMain fmMain{bus.serial, folder.path()};
    QtHarness() { fmMain.clearLog(); }
    Operator& op() override { return fmMain; }
};

INSTANTIATE_TEST_SUITE_P(Operators, OperatorContract,
                         testing::Values(OperatorImplementation{"Qt", [] { return std::make_unique<QtHarness>(); }}),
                         implementationName);

}  // namespace
}  // namespace trovex::test
