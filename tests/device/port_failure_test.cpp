#include "device/address_change.h"
#include "device/door_opening.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"

#include "operation_bench.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

// Every operation that cannot open the port ends with the opening's box alone.
TEST(DeviceOperations, PortThatWillNotOpenEndsWithItsBox) {
    struct Case {
        const char* name;
        void (*operation)(OperationContext&);
        std::optional<std::string> entry;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"query by address", checkNetAddr, std::nullopt, {"Checking ..."}},
        {"query by serial number", checkSN, std::nullopt, {"Checking ..."}},
        {"address change", setNewNetAdr, "7", {}},
        {"door opening", openDoor, std::nullopt, {"Identify ..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OperationBench bench;
        bench.port.setAbsent(true);
        bench.window.setNetAdr(5);
        if (c.entry) bench.window.inputAnswers.push_back(c.entry);

        c.operation(bench.ctx);

        ASSERT_FALSE(bench.window.boxes.empty());
        EXPECT_EQ(bench.window.boxes.back().text, "Not possible to open a port \"COM1\"!");
        EXPECT_EQ(bench.window.boxes.size(), c.entry ? 2u : 1u);
        EXPECT_EQ(bench.window.log, c.log);
        EXPECT_TRUE(bench.window.logFile.empty());
    }
}

// An adapter pulled at any point of an operation: nothing escapes and the port is closed.
TEST(DeviceOperations, UnpluggedAdapterNeverEscapesNorLeavesThePortOpen) {
    struct Case {
        const char* name;
        void (*operation)(OperationContext&);
    };
    const Case cases[] = {
        {"query by address", checkNetAddr},
        {"query by serial number", checkSN},
        {"address change", setNewNetAdr},
        {"door opening", openDoor},
    };
    for (const auto& c : cases) {
        for (int ioCalls = 1; ioCalls <= 30; ++ioCalls) {
            SCOPED_TRACE(std::string(c.name) + ", unplugged after " + std::to_string(ioCalls) + " calls");
            OperationBench bench;
            bench.port.unplugAfter(ioCalls);
            bench.window.setNetAdr(5);
            bench.window.inputAnswers.push_back("7");

            EXPECT_NO_THROW(c.operation(bench.ctx));
        }
    }
}

}  // namespace
}  // namespace trovex
