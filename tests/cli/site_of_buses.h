#pragma once

#include "site/site.h"
#include "sim/controller.h"
#include "sim/converter.h"
#include "sim/image_payload.h"
#include "sim/virtual_serial.h"
#include "tests/cli/site_bus.h"
#include "tests/cli/trovex_run.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/update_image.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trovex::cli {

// One bus of a site: a port behind its converter on a virtual facility of its own, so that each
// bus keeps its own virtual time on its own thread.
struct SimulatedBus {
    explicit SimulatedBus(const std::string& name)
        : port(serial.addPort(name)), converter(port.attach<sim::Converter>()) {}

    sim::VirtualSerialFacility serial;
    sim::VirtualPort& port;
    sim::Converter& converter;
};

// Several buses, each with controllers an image of firmware 2.16 for type 0x31 (every serial
// number) is for, and the program run over them.
class SiteOfBuses : public ::testing::Test {
protected:
    SiteOfBuses() { test::writeUpdateImage(image, 0x31, Bytes(600, 0xA5)); }
    ~SiteOfBuses() override {
        for (const auto& [name, bus] : buses) EXPECT_EQ(bus->serial.openPortCount(), 0) << name << " was left open";
    }

    SimulatedBus& addBus(const std::string& name) {
        return *buses.emplace(name, std::make_unique<SimulatedBus>(name)).first->second;
    }

    sim::Controller& addController(const std::string& bus, std::uint16_t serialNo, std::uint8_t netAdr) {
        sim::ControllerConfig config = siteController(serialNo, netAdr);
        config.loader.payload = sim::readImagePayload(image);
        return buses.at(bus)->port.attach<sim::Controller>(std::move(config));
    }

    // See runTrovex.
    TrovexRun runOnSite(const std::vector<std::string>& arguments, bool oneTerminal = false) {
        return runTrovex(
            platform, arguments, [this](const std::string& port) -> SerialFacility& { return buses.at(port)->serial; },
            oneTerminal);
    }

    std::vector<std::string> updateAll(const std::vector<std::string>& ports, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"update", "--image", image.string(), "--all"};
        for (const std::string& port : ports) arguments.insert(arguments.end(), {"--port", port});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // The lines of `text` that `bus` headed, without the heading.
    static std::vector<std::string> linesOfBus(const std::string& text, const std::string& bus) {
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(text))
            if (line.starts_with(bus + '\t')) lines.push_back(line.substr(bus.size() + 1));
        return lines;
    }

    std::map<std::string, std::unique_ptr<SimulatedBus>> buses;
    sim::VirtualSerialFacility platform;  // the system's, for discovery alone
    test::FreshFolder folder{"trovex-site-test"};
    const std::filesystem::path image = folder.path() / "door.rom";
};

}  // namespace trovex::cli
