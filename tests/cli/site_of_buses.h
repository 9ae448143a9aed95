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

#include <functional>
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

// A bus's serial facility that tells a test each time one of its ports opens and closes, with
// how many times so far: for the test to stop a run at a chosen point.
class WatchedBus : public SerialFacility {
public:
    using Hook = std::function<void(int times)>;

    explicit WatchedBus(SimulatedBus& bus) : bus_(bus) {}

    Hook opened = [](int) {};
    Hook closed = [](int) {};

    std::unique_ptr<SerialPort> open(const std::string& portName) override {
        auto inner = bus_.serial.open(portName);
        opened(++opens_);
        return std::make_unique<Port>(std::move(inner), [this] { closed(++closes_); });
    }
    void sleep(int ms) override { bus_.serial.sleep(ms); }
    Clock::time_point now() const override { return bus_.serial.now(); }
    std::vector<PortCandidate> portCandidates() override { return bus_.serial.portCandidates(); }

private:
    class Port : public SerialPort {
    public:
        Port(std::unique_ptr<SerialPort> inner, std::function<void()> closed)
            : inner_(std::move(inner)), closed_(std::move(closed)) {}
        ~Port() override {
            inner_.reset();
            closed_();
        }
        Port(const Port&) = delete;
        Port& operator=(const Port&) = delete;

        void setLine(const LineSettings& settings) override { inner_->setLine(settings); }
        void setReadsReturnAtOnce() override { inner_->setReadsReturnAtOnce(); }
        void purge(unsigned flags) override { inner_->purge(flags); }
        std::size_t bytesWaiting() override { return inner_->bytesWaiting(); }
        void write(const Bytes& bytes) override { inner_->write(bytes); }
        bool waitForEventByte(int ms) override { return inner_->waitForEventByte(ms); }
        bool waitForAnyByte(int ms) override { return inner_->waitForAnyByte(ms); }
        Bytes read(std::size_t count) override { return inner_->read(count); }

    private:
        std::unique_ptr<SerialPort> inner_;
        std::function<void()> closed_;
    };

    SimulatedBus& bus_;
    int opens_ = 0;
    int closes_ = 0;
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
    TrovexRun runOnSite(const std::vector<std::string>& arguments, Terminals terminals = Terminals::none) {
        return runTrovex(
            platform, arguments, [this](const std::string& port) -> SerialFacility& { return buses.at(port)->serial; },
            {}, terminals);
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
