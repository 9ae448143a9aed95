/*
 * Loads JSON descriptions of a simulated bus and checks the devices that come out of them.
 * Accepted descriptions are followed from the text through `loadBus` to the configuration of each
 * device, which is reached by casting the bus's entries to their concrete types. Image paths
 * depend on the folder handed in with the text, so the loader test writes its own image and the
 * demo test passes the demo file's folder. Rejected descriptions must end in a `BusConfigError`
 * whose one-line message names the faulty place, with the bus still empty.
 */
#include "sim/bus_config.h"

#include "sim/controller.h"
#include "sim/converter.h"
#include "tests/support/fresh_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trovex::sim {
namespace {

// The converter comes first on the bus and the controllers after it, and the indexes below rely on
// that. Casting to a reference throws if a device has another type, so a wrong order fails the
// test instead of reading the wrong object.
TEST(BusConfigTest, ReadsEveryFieldOfTheDevices) {
    Bus bus;
    loadBus(bus, R"({
        "converter": {"serial": 4321, "mode": "x", "latency_ms": 3},
        "controllers": [
            {"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
             "info_lines": ["Вход"], "memory_kb": 4, "mode": 17, "bootloader": true,
             "faults": {"silent": true, "echo": true, "noise": [0, 19], "bad_check": true, "late_ms": 700}}
        ]})");
    ASSERT_EQ(bus.devices().size(), 2u);
    auto& converter = dynamic_cast<Converter&>(*bus.devices()[0]);
    EXPECT_EQ(converter.config().serialNo, 4321u);
    // The mode is given here as a one-character text; as a number it may only be 0 to 9, as the
    // faulty case with 10 shows.
    EXPECT_EQ(converter.config().mode, 'x');
    EXPECT_EQ(converter.latencyMs(), 3);
    const auto& controller = dynamic_cast<Controller&>(*bus.devices()[1]);
    const ControllerConfig& config = controller.config();
    EXPECT_EQ(config.serialNo, 1234);
    EXPECT_EQ(config.netAdr, 5);
    EXPECT_EQ(config.devType, 49);
    EXPECT_EQ(config.fwMajor, 2);
    EXPECT_EQ(config.fwMinor, 15);
    EXPECT_EQ(config.infoLines, std::vector<std::string>{"Вход"});
    EXPECT_EQ(config.memSizeKb, 4);
    // The description says 17 in decimal, which is 0x11.
    EXPECT_EQ(config.devMode, 0x11);
    EXPECT_TRUE(config.loaderRunning);
    const DeviceFaults& faults = controller.faults();
    EXPECT_TRUE(faults.silent && faults.echo && faults.badCheck);
    EXPECT_EQ(faults.noise, (Bytes{0, 19}));
    EXPECT_EQ(faults.lateMs, 700);
}

// The loader reads its payload from the end of the image file, whose path is taken from the
// bus file's folder.
TEST(BusConfigTest, ReadsTheLoaderAndThePayloadAtItsImagesEnd) {
    const test::FreshFolder folder("trovex-bus-config");
    // The description names the image by a relative path, so it can be found only if `loadBus`
    // joins it to the folder passed as its last argument.
    std::filesystem::create_directory(folder.path() / "images");
    // A prefix and a description the loader does not read, then a payload of 6 bytes ending in its length.
    std::ofstream(folder.path() / "images" / "door.rom", std::ios::binary)
        << "prefix and description" << std::string("\xAA\xBB\x06\x00\x00\x00", 6);
    Bus bus;
    // The second block fault leaves out `times` on purpose, to check the default.
    loadBus(bus, R"({"controllers": [{"serial": 1, "address": 1, "loader": {
            "image": "images/door.rom", "block_size": 100, "wait_requests": 2, "start_ms": 70, "restart_ms": 900,
            "restart_address": 12, "new_firmware_major": 2, "new_firmware_minor": 16, "end_status": 3,
            "block_faults": [{"block": 1, "fault": "noise", "times": 3}, {"block": 0, "fault": "reset"}]}}]})",
            folder.path());
    const BootloaderConfig& loader = dynamic_cast<Controller&>(*bus.devices()[0]).config().loader;
    // The last four bytes, 06 00 00 00, are the length, low byte first, and they count themselves:
    // 2 data bytes + 4 = 6. The text before them must not reach the payload.
    EXPECT_EQ(loader.payload, (Bytes{0xAA, 0xBB, 0x06, 0x00, 0x00, 0x00}));
    EXPECT_EQ(loader.blockSize, 100);
    EXPECT_EQ(loader.waitRequests, 2);
    EXPECT_EQ(loader.startMs, 70);
    EXPECT_EQ(loader.restartMs, 900);
    EXPECT_EQ(loader.restartNetAdr, 12);
    // Stops here if the version is absent, because the next two lines look inside the optional.
    ASSERT_TRUE(loader.newFirmware);
    EXPECT_EQ(loader.newFirmware->major, 2);
    EXPECT_EQ(loader.newFirmware->minor, 16);
    EXPECT_EQ(loader.endStatus, 3);
    ASSERT_EQ(loader.blockFaults.size(), 2u);
    // The faults keep the order of the description, block 1 before block 0, and are not sorted by
    // block.
    EXPECT_EQ(loader.blockFaults[0].kind, BlockFault::Kind::noiseBefore);
    EXPECT_EQ(loader.blockFaults[0].block, 1u);
    EXPECT_EQ(loader.blockFaults[0].times, 3);
    EXPECT_EQ(loader.blockFaults[1].kind, BlockFault::Kind::reset);
    // A fault without `times` happens once.
    EXPECT_EQ(loader.blockFaults[1].times, 1);
}

// The build puts the demo bus beside the demo image its controllers are updated with.
TEST(BusConfigTest, DemoBusLoads) {
    // If the file cannot be opened the text stays empty, and the test cannot pass, as it asks for
    // at least four devices.
    std::ifstream file(TROVEX_DEMO_BUS);
    std::stringstream text;
    text << file.rdbuf();
    Bus bus;
    // The demo's own folder is passed so that its relative image paths do not depend on where the
    // test is started.
    ASSERT_NO_THROW(loadBus(bus, text.str(), std::filesystem::path(TROVEX_DEMO_BUS).parent_path()));
    EXPECT_GE(bus.devices().size(), 4u);
}

// The place is written as a path of keys and list indexes counted from 0: a 300 in the first
// controller's noise list is named as controllers[0].faults.noise[0]. Values out of range are
// refused, not wrapped, so address 256 does not turn into 0.
TEST(BusConfigTest, FaultyDescriptionsGiveOneLineNamingThePlace) {
    struct Case {
        const char* json;
        // Only a part of the message that must occur in it; some cases give just the place and
        // leave the wording free.
        const char* message;
    };
    const Case cases[]{
        {R"({"controllers": [)", "not valid JSON"},
        {R"([1, 2])", "bus: expected an object"},
        {R"({"controlers": []})", "bus: unknown key \"controlers\""},
        {R"({"controllers": {}})", "controllers: expected a list"},
        {R"({"controllers": [{"address": 5}]})", "controllers[0].serial: missing"},
        {R"({"controllers": [{"serial": 1, "address": 256}]})",
         "controllers[0].address: expected a whole number from 0 to 255"},
        {R"({"controllers": [{"serial": 1, "address": "5"}]})", "controllers[0].address: expected a whole number"},
        {R"({"controllers": [{"serial": 1, "address": 1, "memory_kb": 16}]})", "controllers[0].memory_kb"},
        {R"({"controllers": [{"serial": 1, "address": 1, "info_lines": [1]}]})",
         "controllers[0].info_lines[0]: expected a text"},
        {R"({"controllers": [{"serial": 1, "address": 1, "bootloader": 1}]})",
         "controllers[0].bootloader: expected true or false"},
        {R"({"controllers": [{"serial": 1, "address": 1, "faults": {"noise": [300]}}]})",
         "controllers[0].faults.noise[0]"},
        {R"({"controllers": [{"serial": 1, "address": 1, "faults": {"slow": true}}]})",
         "controllers[0].faults: unknown key \"slow\""},
        {R"({"torvo_nets": [{"address": 1}]})", "torvo_nets[0].serial: missing"},
        {R"({"torvo_nets": [{"serial": 1, "address": 1, "not_ready_answers": -1}]})",
         "torvo_nets[0].not_ready_answers"},
        {R"({"torvo_nets": [{"serial": 1, "address": 1, "controllers": [{"serial": 2, "address": 2, "latency_ms": 5}]}]})",
         "torvo_nets[0].controllers[0]: unknown key \"latency_ms\""},
        {R"({"torvo_nets": [{"serial": 1, "address": 1, "torvo_nets": {}}]})",
         "torvo_nets[0].torvo_nets: expected a list"},
        {R"({"converter": {"mode": 10}})", "converter.mode: expected a whole number from 0 to 9"},
        {R"({"converter": {"answer": 5}})", "converter.answer: expected a text"},
        {R"({"controllers": [{"serial": 1, "address": 1, "loader": {"image": "/nonexistent/door.rom"}}]})",
         "controllers[0].loader.image: cannot read /nonexistent/door.rom: No such file or directory"},
        {R"({"controllers": [{"serial": 1, "address": 1, "loader": {"block_size": 0}}]})",
         "controllers[0].loader.block_size: expected a whole number from 1 to 255"},
        {R"({"controllers": [{"serial": 1, "address": 1, "loader": {"block_faults": [{"block": 0, "fault": "slow"}]}}]})",
         "controllers[0].loader.block_faults[0].fault: expected dropped, bad_check, truncated, noise, late or reset"},
    };
    for (const Case& c : cases) {
        Bus bus;
        try {
            // No folder is passed, which is enough here because the only image path among the
            // cases is absolute.
            loadBus(bus, c.json);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught below and fails the test.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const BusConfigError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        // A refused description must leave nothing behind on the bus, whichever part of it was
        // faulty.
        EXPECT_TRUE(bus.devices().empty()) << c.json;
    }
}

}  // namespace
}  // namespace trovex::sim
