// trovex through network ports: Debian's ser2net on 127.0.0.1 fronts trovex-sim's
// pseudo-terminal, as an Ethernet serial server fronts a converter.
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "sim/image_payload.h"
#include "tests/e2e/simulated_bus.h"
#include "tests/e2e/trovex_program.h"
#include "tests/support/child_process.h"
#include "tests/support/delaying_relay.h"
#include "tests/support/loopback_port.h"
#include "tests/support/ser2net_server.h"
#include "tests/support/traced_blocks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace trovex {
namespace {

using test::Arguments;
using test::Lines;
using test::linesOf;

std::string demoBus() {
    std::ifstream file(TROVEX_DEMO_BUS);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Every line with `text` in it.
std::size_t count(const std::string& text, const std::string& of) {
    std::size_t found = 0;
    for (std::size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + 1)) ++found;
    return found;
}

// The serial numbers a `trovex scan --json` run reported.
std::vector<int> scannedSerials(const test::TrovexRun& run) {
    std::vector<int> serials;
    for (const std::string& line : linesOf(run.out)) {
        const nlohmann::json result = nlohmann::json::parse(line);
        if (result.contains("controller")) serials.push_back(result["controller"]["serial"]);
    }
    return serials;
}

const std::vector<int> kDemoControllers{1234, 3000, 4321, 5001, 5002};

// The README's demonstration bus behind ser2net.
class TrovexThroughSer2net : public ::testing::Test {
protected:
    TrovexThroughSer2net() : bus(demoBus(), {TROVEX_DEMO_IMAGE}), ser2net(bus.folder(), bus.linkPath()) {}

    void SetUp() override {
        ASSERT_TRUE(bus.waitUntilReady()) << bus.trace();
        ASSERT_TRUE(ser2net.waitUntilListening()) << ser2net.output();
    }

    // trovex with the simulator's pty as the only port discovery could list, so that a run that
    // wrongly falls back on discovery never reaches the machine's own ports.
    test::TrovexRun trovex(Arguments arguments, std::chrono::seconds limit = std::chrono::seconds(30)) {
        arguments.insert(arguments.end(), {"--port-folder", bus.folder().string()});
        return test::runTrovex(arguments, limit);
    }

    // The log view after an operation on the simulator's own pty, for what a network port must show.
    Lines localLines(const std::function<void(OperationContext&)>& operation) {
        return test::operationLines(bus.serial(), bus.linkPath(), operation);
    }

    test::SimulatedBus bus;
    test::Ser2netServer ser2net;
};

TEST_F(TrovexThroughSer2net, PortsProbesTheServersConverterAt230400AsALocalOne) {
    const std::string url = ser2net.rfc2217Url();
    const test::TrovexRun run = trovex({"ports", "--port", url});

    EXPECT_EQ(run.status, 0) << run.err;
    const std::string verdict = " (Ok) - K640-Torvo switched mode \"Normal\".";
    EXPECT_EQ(linesOf(run.out), (Lines{bus.linkPath() + verdict, url + verdict, "", "Available 2 converter(s)."}));
    EXPECT_EQ(count(bus.trace(), "PC->bus  230400  C8 0D C8 0D"), 2u) << bus.trace();
}

TEST_F(TrovexThroughSer2net, QueriesShowWhatTheyShowOnALocalPort) {
    const struct {
        Arguments arguments;
        std::function<void(OperationContext&)> operation;
    } cases[] = {
        {{"query", "--address", "5"}, [](OperationContext& ctx) { checkNetAddr(ctx, 5); }},
        {{"query", "--serial", "4321"}, [](OperationContext& ctx) { checkSN(ctx, 4321); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Arguments arguments = c.arguments;
        arguments.insert(arguments.end(), {"--port", ser2net.rfc2217Url()});
        const test::TrovexRun run = trovex(arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        const Lines local = localLines(c.operation);
        ASSERT_GE(local.size(), 5u);
        EXPECT_EQ(linesOf(run.out), local);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(TrovexThroughSer2net, ScanFindsTheDemoBusControllers) {
    const test::TrovexRun run = trovex({"scan", "--json", "--port", ser2net.rfc2217Url()});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(scannedSerials(run), kDemoControllers);
}

// The short listen of a seek of bootloaders hears 777 through the server, at 256000 baud set
// through RFC 2217 on a new connection.
TEST_F(TrovexThroughSer2net, SeekOfBootloadersFinds777) {
    const test::TrovexRun run =
        test::runTrovex({"scan", "--bootloaders", "--addresses", "8-10", "--json", "--port", ser2net.rfc2217Url()});

    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<int> found = kDemoControllers;
    found.push_back(777);
    EXPECT_EQ(scannedSerials(run), found) << run.err;
}

// Controller 777 runs its loader: the update reaches it in the loader link, at 256000 baud,
// set through RFC 2217 on a new connection.
TEST_F(TrovexThroughSer2net, UpdateSendsEveryBlockAt256000) {
    const std::string image = (bus.folder() / "demo.rom").string();
    const test::TrovexRun run =
        trovex({"update", "--image", image, "--serial", "777", "--yes", "--port", ser2net.rfc2217Url()});

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines out = linesOf(run.out);
    EXPECT_NE(std::find(out.begin(), out.end(), "Firmware started successfully."), out.end()) << run.out;

    const Bytes payload = sim::readImagePayload(image);
    const auto blocks = test::tracedBlocks(bus.trace(), 777, 256000);
    Bytes sent;
    for (const auto& [offset, data] : blocks) {
        EXPECT_EQ(offset, sent.size()) << "blocks in a row";
        sent.insert(sent.end(), data.begin(), data.end());
    }
    EXPECT_EQ(sent, payload);
}

// 150 ms each way: a listen of 100 ms would hear no answer without the round trip allowed for.
TEST_F(TrovexThroughSer2net, ScanOverASlowNetworkFindsTheSameControllers) {
    const test::DelayingRelay relay(ser2net.rfc2217Port(), std::chrono::milliseconds(150));
    // Some 30 s: every answer comes 300 ms later, and every silence lasts 300 ms longer.
    const test::TrovexRun run =
        trovex({"scan", "--json", "--port", "rfc2217://127.0.0.1:" + std::to_string(relay.port())}, std::chrono::seconds(75));

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(scannedSerials(run), kDemoControllers) << run.err;
}

TEST_F(TrovexThroughSer2net, AServerThatDiesMidUpdateEndsItWithTheConnectionLost) {
    const std::string url = ser2net.rfc2217Url();
    test::ChildProcess program(TROVEX_EXE, {"update", "--image", (bus.folder() / "demo.rom").string(), "--serial",
                                            "777", "--yes", "--port", url, "--port-folder", bus.folder().string()});
    ASSERT_TRUE(program.readUntil(
        [](const std::string& out) {
            return out.find("The device has started the process of updating") != std::string::npos;
        },
        std::chrono::seconds(10)))
        << program.out() << program.err();

    ser2net.kill();
    EXPECT_EQ(program.finish(std::chrono::seconds(10)), 1) << program.err();

    const Lines out = linesOf(program.out());
    const auto except = std::find(out.begin(), out.end(), "Ex - Except");
    ASSERT_GE(out.end() - except, 3) << program.out();
    EXPECT_EQ(*(except + 1), url + ": connection lost");
    EXPECT_EQ(*(except + 2), "Wrong answer") << "the update ends";
}

// ser2net's raw port stays at 19200: the normal link works, the probe's 230400 is refused.
TEST_F(TrovexThroughSer2net, ARawPortWorksAtTheServersSpeedOnly) {
    const test::TrovexRun query = trovex({"query", "--address", "5", "--port", ser2net.rawUrl()});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(linesOf(query.out), localLines([](OperationContext& ctx) { checkNetAddr(ctx, 5); }));

    const test::TrovexRun ports = trovex({"ports", "--port", ser2net.rawUrl()});
    const Lines lines = linesOf(ports.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), ser2net.rawUrl() + " (Bad)- can not set the required speed!"),
              lines.end())
        << ports.out;
}

TEST_F(TrovexThroughSer2net, TheEnvironmentsPortServesWhenNoneIsNamed) {
    const std::string url = ser2net.rfc2217Url();
    test::ChildProcess program("/usr/bin/env", {"TROVEX_PORT=" + url, TROVEX_EXE, "query", "--address", "5",
                                                "--port-folder", bus.folder().string()});
    const int status = program.finish(std::chrono::seconds(30));

    EXPECT_EQ(status, 0) << program.err();
    EXPECT_EQ(linesOf(program.out()), localLines([](OperationContext& ctx) { checkNetAddr(ctx, 5); }));
    EXPECT_EQ(program.err(), "trovex: port " + url + ", from TROVEX_PORT\n");
}

TEST(TrovexNetworkPort, ARefusedConnectionIsThePortErrorBoxNamingTheUrl) {
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(test::unusedLoopbackPort());
    const test::TrovexRun run = test::runTrovex({"query", "--address", "5", "--port", url});

    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Not possible to open a port \"" + url + "\"!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("connection refused"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace trovex
