// The trovex program through the Linux backend against trovex-sim on a pseudo-terminal: it
// shows the lines the window shows.
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "link/converter_discovery.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Arguments = std::vector<std::string>;
using Lines = std::vector<std::string>;

Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class TrovexOnSimulatedBus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.waitUntilReady()) << bus.trace(); }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    // trovex with the simulated converter as the only port on offer.
    Run trovex(Arguments arguments) {
        arguments.insert(arguments.end(), {"--port-folder", bus.folder().string()});
        test::ChildProcess program(TROVEX_EXE, arguments);
        const int status = program.finish();
        return {status, program.out(), program.err()};
    }

    // The log view after the window's operation on the same bus.
    Lines windowLines(const std::function<void(OperationContext&)>& operation) {
        RecordingWindow window;
        window.portText = bus.linkPath();
        SharedState state;
        OperationContext ctx{window, bus.serial(), state};
        operation(ctx);
        return window.log;
    }

    test::SimulatedBus bus;
};

TEST_F(TrovexOnSimulatedBus, PortsListsTheConverterAsRescanDoes) {
    const Run run = trovex({"ports"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), windowLines([](OperationContext& ctx) { rescanConverters(ctx, true); }));
    EXPECT_EQ(linesOf(run.out).front(), bus.linkPath() + " (Ok) - K640-Torvo switched mode \"Normal\".");
    EXPECT_EQ(run.err, "");
}

TEST_F(TrovexOnSimulatedBus, QueriesShowTheWindowsLines) {
    const struct {
        Arguments arguments;
        std::function<void(OperationContext&)> operation;
    } cases[] = {
        {{"query", "--address", "5"},
         [](OperationContext& ctx) {
             ctx.window.setNetAdr(5);
             checkNetAddr(ctx);
         }},
        {{"query", "--serial", "4321"},
         [](OperationContext& ctx) {
             ctx.window.setSerialNo(4321);
             checkSN(ctx);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Run run = trovex(c.arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        const Lines window = windowLines(c.operation);
        ASSERT_GE(window.size(), 5u);
        EXPECT_EQ(linesOf(run.out), window);
        EXPECT_EQ(run.err, "trovex: port " + bus.linkPath() + ", the first converter discovery lists\n");
    }
}

}  // namespace
}  // namespace trovex
