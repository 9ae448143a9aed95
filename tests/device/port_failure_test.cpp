#include "app/form/new_address_entry.h"
#include "device/address_change.h"
#include "device/door_opening.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"

#include "device/requests.h"
#include "tests/device/controller_fixture.h"
#include "tests/support/recording_dialogs.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

// Whether an operation reports success, whatever form its outcome takes.
bool succeeded(const std::optional<ControllerReport>& report) { return report && report->complete; }
bool succeeded(const AddressChangeOutcome& outcome) { return outcome.ok; }
bool succeeded(DoorOutcome outcome) { return outcome == DoorOutcome::Answered; }
template <auto operation, auto... inputs>
bool run(OperationContext& ctx) {
    return succeeded(operation(ctx, inputs...));
}

// The inputs the window gives with address 5 in its field and the serial number it starts with.
constexpr int kNetAdr = 5;
constexpr int kSerialNo = 1;

// The operations as the window's handlers run them: only the address change asks its input box.
using Handler = bool (*)(OperationContext&, FormDialogs&);
template <auto operation, auto... inputs>
bool handle(OperationContext& ctx, FormDialogs&) {
    return run<operation, inputs...>(ctx);
}
bool changeAddress(OperationContext& ctx, FormDialogs& dialogs) {
    return succeeded(setNewNetAdrFromEntry(ctx, dialogs, kSerialNo, kNetAdr));
}

// Every operation that cannot open the port ends with the opening's box alone.
TEST(DeviceOperations, PortThatWillNotOpenEndsWithItsBox) {
    struct Case {
        const char* name;
        Handler operation;
        std::optional<std::string> entry;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"query by address", handle<checkNetAddr, kNetAdr>, std::nullopt, {"Checking ..."}},
        {"query by serial number", handle<checkSN, kSerialNo>, std::nullopt, {"Checking ..."}},
        {"address change", changeAddress, "7", {}},
        {"door opening", handle<openDoor, kNetAdr>, std::nullopt, {"Identify ..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture world;
        world.port.setAbsent(true);
        RecordingDialogs dialogs(world.op);
        if (c.entry) dialogs.inputAnswers.push_back(c.entry);

        EXPECT_FALSE(c.operation(world.ctx, dialogs));

        ASSERT_FALSE(world.op.boxes.empty());
        EXPECT_EQ(world.op.boxes.back().text, "Not possible to open a port \"COM1\"!");
        EXPECT_EQ(world.op.boxes.size(), c.entry ? 2u : 1u);
        EXPECT_EQ(world.op.log, c.log);
        EXPECT_TRUE(world.op.logFile.empty());
    }
}

// An adapter pulled at any point of an operation: nothing escapes and the port is closed.
TEST(DeviceOperations, UnpluggedAdapterNeverEscapesNorLeavesThePortOpen) {
    struct Case {
        const char* name;
        Handler operation;
    };
    const Case cases[] = {
        {"query by address", handle<checkNetAddr, kNetAdr>},
        {"query by serial number", handle<checkSN, kSerialNo>},
        {"address change", changeAddress},
        {"door opening", handle<openDoor, kNetAdr>},
    };
    for (const auto& c : cases) {
        for (int ioCalls = 1; ioCalls <= 30; ++ioCalls) {
            SCOPED_TRACE(std::string(c.name) + ", unplugged after " + std::to_string(ioCalls) + " calls");
            ControllerFixture world;
            world.port.unplugAfter(ioCalls);
            RecordingDialogs dialogs(world.op);
            dialogs.inputAnswers.push_back("7");

            EXPECT_NO_THROW(c.operation(world.ctx, dialogs));
        }
    }
}

// The port goes while information lines are pending: one exchange meets the failure, the
// reason follows its line once, and nothing more is sent.
TEST(DeviceOperations, PortThatGoesMidQueryEndsTheInformationLines) {
    ControllerFixture world;
    auto config = standardController();
    config.infoLines = {"one", "two", "three", "four"};
    world.addController(config);
    // Five I/O calls an answered exchange: device information, configuration, line 1.
    world.port.unplugAfter(15);

    const auto report = checkNetAddr(world.ctx, kNetAdr);

    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->complete);
    EXPECT_THAT(report->infoLines, ::testing::ElementsAre("one", ""));
    EXPECT_THAT(world.op.log, ::testing::ElementsAre("Type Ctrl is 0x3C", "Version firmware is 2.7",
                                                     "Serial number  is 4660", "Memory size is 8 kb", "", ">> one",
                                                     "Ex - Except", "COM1: the device was disconnected", ">> "));
    EXPECT_THAT(world.written(), ::testing::ElementsAre(ControllerFixture::normal(rqDevInfoNA(5)),
                                                        ControllerFixture::normal(rqConfig(5)),
                                                        ControllerFixture::normal(rqInfoLine(4660, 1))));
    EXPECT_TRUE(world.ctx.portFailed);
}

// A port that goes during the first request is not reopened for the loader retry.
TEST(DeviceOperations, PortThatGoesBeforeAnyAnswerIsNotReopened) {
    for (bool (*operation)(OperationContext&) : {run<checkNetAddr, kNetAdr>, run<checkSN, kSerialNo>}) {
        ControllerFixture world;
        world.port.unplugAfter(3);  // the first write and its wait, then the port is gone

        EXPECT_FALSE(operation(world.ctx));

        EXPECT_THAT(world.op.log, ::testing::ElementsAre("Checking ...", "Ex - Except",
                                                         "COM1: the device was disconnected", "Not answer"));
        EXPECT_EQ(world.written().size(), 1u);
        EXPECT_TRUE(world.op.boxes.empty());
    }
}

// A query whose port goes after the controller answered hands back what it learnt with the
// failure in it, so that its caller can tell a failed port from a controller with less to say.
TEST(DeviceOperations, QueryOnAFailedPortSaysSoInItsReport) {
    struct Case {
        const char* name;
        std::optional<ControllerReport> (*query)(OperationContext&);
        std::optional<int> ioCallsBeforeUnplug;  // none: the port stays
        std::vector<std::string> log;
    };
    const auto byAddress = [](OperationContext& ctx) { return checkNetAddr(ctx, kNetAdr); };
    const auto bySerialNo = [](OperationContext& ctx) { return checkSN(ctx, 4660); };
    const std::string lost = "COM1: the device was disconnected";
    // An answered exchange takes five I/O calls.
    const Case cases[] = {
        {"by address, port stays",
         byAddress,
         std::nullopt,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660", "Memory size is 8 kb", "", ">> one",
          ">> two"}},
        {"by address, gone on the configuration",
         byAddress,
         5,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660", "Ex - Except", lost, ""}},
        {"by address, gone on the second line",
         byAddress,
         15,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Serial number  is 4660", "Memory size is 8 kb", "", ">> one",
          "Ex - Except", lost, ">> "}},
        {"by serial number, port stays",
         bySerialNo,
         std::nullopt,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 5", "Memory size is 8 kb", "", "one",
          "two"}},
        {"by serial number, gone on the address",
         bySerialNo,
         5,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Ex - Except", lost, "Error detect network address!"}},
        {"by serial number, gone on the second line",
         bySerialNo,
         20,
         {"Type Ctrl is 0x3C", "Version firmware is 2.7", "Network address is 5", "Memory size is 8 kb", "", "one",
          "Ex - Except", lost, "Wrong data! Break."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture world;
        auto config = standardController();
        config.infoLines = {"one", "two"};
        world.addController(config);
        if (c.ioCallsBeforeUnplug) world.port.unplugAfter(*c.ioCallsBeforeUnplug);

        const auto report = c.query(world.ctx);

        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->portFailed, c.ioCallsBeforeUnplug.has_value());
        EXPECT_EQ(report->complete, !c.ioCallsBeforeUnplug.has_value());
        EXPECT_EQ(world.op.log, c.log);
    }
}

}  // namespace
}  // namespace trovex
