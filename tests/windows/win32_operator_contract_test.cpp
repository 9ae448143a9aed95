// The Win32 window behaves as every operator does wherever the operations can see it.
#include "app/win32/main_window.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/operator_contract.h"
#include "tests/support/virtual_bus.h"

namespace trovex::test {
namespace {

// Its discovery finds the converter on COM1; the log view then starts empty as the others' do.
struct Win32Harness : OperatorHarness {
    VirtualBus bus{"COM1"};
    FreshFolder folder{"trovex-win32-test"};
    win32::TfmMain fmMain{bus.serial, folder.path()};
    Win32Harness() { fmMain.clearLog(); }
    Operator& op() override { return fmMain; }
};

INSTANTIATE_TEST_SUITE_P(Operators, OperatorContract,
                         testing::Values(OperatorImplementation{"Win32",
                                                                [] { return std::make_unique<Win32Harness>(); }}),
                         implementationName);

}  // namespace
}  // namespace trovex::test
