/*
 * Checks how the bus's port is opened for its link mode and how an operation moves over to the
 * loader link. openInLinkMode() has to return an open port with the mode's speed and event byte,
 * or null with one error box, the same text in ctx.openError and nothing left open. The tests
 * change the bus, the virtual port or the language first, then make the call. To see the order of
 * closing, pausing and reopening, a recording facility is put between the context and the virtual
 * one.
 */
#include "operation/port_access.h"

#include "link/link_mode.h"
#include "tests/support/operation_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trovex {
namespace {

// Passes everything on to the virtual facility and notes, in order, the ports opened and
// closed, the speeds set and the pauses made.
class StepRecorder : public SerialFacility {
public:
    explicit StepRecorder(SerialFacility& inner) : inner_(inner) {}

    // Shared by the recorder and the ports it hands out, so the entries of both stand in one
    // order.
    std::vector<std::string> steps;

    // The step is noted once the inner open has returned, so an open that throws leaves none.
    // Wrapping the port lets its speed and its closing be noted as well.
    std::unique_ptr<SerialPort> open(const std::string& portName) override {
        std::unique_ptr<SerialPort> port = inner_.open(portName);
        steps.push_back("open " + portName);
        return std::make_unique<RecordedPort>(*this, portName, std::move(port));
    }
    void sleep(int ms) override {
        steps.push_back("sleep " + std::to_string(ms));
        inner_.sleep(ms);
    }
    Clock::time_point now() const override { return inner_.now(); }
    std::vector<PortCandidate> portCandidates() override { return inner_.portCandidates(); }

private:
    // Closing adds a step through the reference to the recorder, so the recorder must outlive its
    // ports.
    class RecordedPort : public SerialPort {
    public:
        RecordedPort(StepRecorder& recorder, std::string name, std::unique_ptr<SerialPort> inner)
            : recorder_(recorder), name_(std::move(name)), inner_(std::move(inner)) {}
        ~RecordedPort() override {
            // Closes the inner port before noting it; left to the member's own destruction, the
            // close would come after the step that reports it.
            inner_.reset();
            recorder_.steps.push_back("close " + name_);
        }

        // Noted before the call, so a refused speed leaves a step too.
        void setLine(const LineSettings& settings) override {
            recorder_.steps.push_back("line " + std::to_string(settings.baud));
            inner_->setLine(settings);
        }
        // The calls from here on pass through without a step, so the expected lists do not name
        // them.
        void setReadsReturnAtOnce() override { inner_->setReadsReturnAtOnce(); }
        void purge(unsigned purgeFlags) override { inner_->purge(purgeFlags); }
        std::size_t bytesWaiting() override { return inner_->bytesWaiting(); }
        void write(const Bytes& bytes) override { inner_->write(bytes); }
        bool waitForEventByte(int ms) override { return inner_->waitForEventByte(ms); }
        bool waitForAnyByte(int ms) override { return inner_->waitForAnyByte(ms); }
        Bytes read(std::size_t count) override { return inner_->read(count); }

    private:
        StepRecorder& recorder_;
        std::string name_;
        std::unique_ptr<SerialPort> inner_;
    };

    SerialFacility& inner_;
};

// Public throughout, because the lambdas in the case table reach bus, op and com1 through a
// PortAccess reference.
class PortAccess : public testing::Test, public OperationFixture {
public:
    sim::VirtualPort& com1 = serial.addPort("COM1");

    void expectNothingLogged() const {
        EXPECT_TRUE(op.log.empty());
        EXPECT_TRUE(op.logFile.empty());
    }
};

TEST_F(PortAccess, SetsSpeedAndEventByteOfTheLinkMode) {
    struct Case {
        LinkMode mode;
        std::uint32_t baud;
        std::uint8_t eventByte;
    };
    for (const Case c : {Case{LinkMode::Normal, 19200, 0xF5}, Case{LinkMode::Loader, 256000, 0xC0}}) {
        SCOPED_TRACE(c.mode == LinkMode::Loader ? "loader" : "normal");
        // The context sees this change to the bus. The inner block then closes the port before the
        // check that it is no longer open.
        bus.linkMode = c.mode;
        {
            const auto port = openInLinkMode(ctx);
            ASSERT_NE(port, nullptr);
            EXPECT_TRUE(com1.isOpen());
            EXPECT_EQ(com1.line().baud, c.baud);
            EXPECT_EQ(com1.line().eventByte, c.eventByte);
        }
        EXPECT_FALSE(com1.isOpen());
    }
    EXPECT_TRUE(op.boxes.empty());
    expectNothingLogged();
}

TEST_F(PortAccess, OpensANameTypedIntoTheList) {
    sim::VirtualPort& typed = serial.addPort("COM12");
    bus.portName = "COM12";
    const auto port = openInLinkMode(ctx);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(typed.isOpen());
    EXPECT_FALSE(com1.isOpen());
}

TEST_F(PortAccess, ShowsOneErrorBoxAndLeavesNothingOpen) {
    struct Case {
        const char* name;
        std::function<void(PortAccess&)> arrange;
        const char* box;
        const char* reason;
    };
    const Case cases[] = {
        {"no port selected", [](PortAccess& t) { t.bus.portName.clear(); }, "Comport is not selected!", ""},
        {"port absent", [](PortAccess& t) { t.com1.setAbsent(true); }, "Not possible to open a port \"COM1\"!",
         "No such port"},
        {"port held", [](PortAccess& t) { t.com1.setHeldElsewhere(true); }, "Not possible to open a port \"COM1\"!",
         "The port is held by another program"},
        {"loader speed refused",
         [](PortAccess& t) {
             // This refusal is not undone after the case, but the cases that follow open at 19200
             // and do not meet it.
             t.com1.refuseBaud(256000);
             t.bus.linkMode = LinkMode::Loader;
         },
         "Not possible to configure the port speed for \"COM1\"!", "The port does not take 256000 baud"},
        {"timeouts refused", [](PortAccess& t) { t.com1.setRefuseTimeouts(true); },
         "Not possible to configure the timeouts for \"COM1\"!", "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortAccess& t = *this;
        // The cases share one fixture, so boxes, name and mode are set back before a case makes
        // its own change.
        t.op.boxes.clear();
        t.bus.portName = "COM1";
        t.bus.linkMode = LinkMode::Normal;
        c.arrange(t);

        EXPECT_EQ(openInLinkMode(ctx), nullptr);
        ASSERT_EQ(op.boxes.size(), 1u);
        EXPECT_EQ(op.boxes[0].kind, RecordingOperator::BoxKind::Error);
        EXPECT_EQ(op.boxes[0].text, c.box);
        EXPECT_EQ(op.boxes[0].detail, c.reason);
        EXPECT_EQ(ctx.openError, c.box);
        // A refused speed or timeout comes up when the port is open already, so it has to be
        // closed again on the way out.
        EXPECT_EQ(serial.openPortCount(), 0);

        com1.setAbsent(false);
        com1.setHeldElsewhere(false);
        com1.setRefuseTimeouts(false);
    }
    expectNothingLogged();
}

// The box's own text stays English in both languages; the reason follows the op.
TEST_F(PortAccess, ReasonIsInTheWindowsLanguage) {
    op.switchLanguage(Language::Russian);
    com1.refuseBaud(256000);
    bus.linkMode = LinkMode::Loader;
    EXPECT_EQ(openInLinkMode(ctx), nullptr);
    // The speed is still refused, but opening comes before setting the speed, so the second box is
    // about the missing port.
    com1.setAbsent(true);
    EXPECT_EQ(openInLinkMode(ctx), nullptr);

    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_EQ(op.boxes[0].detail, "Порт не поддерживает скорость 256000 бод");
    EXPECT_EQ(op.boxes[1].text, "Not possible to open a port \"COM1\"!");
    EXPECT_EQ(op.boxes[1].detail, "Такого порта нет");
}

TEST_F(PortAccess, AcceptsNormalSpeedWhereLoaderSpeedIsRefused) {
    com1.refuseBaud(256000);
    EXPECT_NE(openInLinkMode(ctx), nullptr);
    EXPECT_TRUE(op.boxes.empty());
}

// The controller's bootloader answers only in the loader link: the port is closed, the pause
// made with nothing open, and the bus's port opened again at the loader's speed.
TEST(ReopenInLoaderLink, ClosesThenPausesThenReopensAtTheLoadersSpeed) {
    struct Case {
        // With 0 the sleep is left out altogether rather than made as a sleep of 0.
        int pauseMs;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {300, {"open COM2", "line 19200", "close COM2", "sleep 300", "open COM2", "line 256000"}},
        {0, {"open COM2", "line 19200", "close COM2", "open COM2", "line 256000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauseMs);
        OperationFixture world;
        sim::VirtualPort& com2 = world.serial.addPort("COM2");
        StepRecorder recorder(world.serial);
        world.bus.portName = "COM2";
        // Built over the recorder instead of the fixture's facility, but on the same bus, which is
        // why the new link mode can be read from world.bus.
        OperationContext ctx{world.op, recorder, world.bus, world.stop};
        std::unique_ptr<SerialPort> port = openInLinkMode(ctx);
        ASSERT_NE(port, nullptr);

        EXPECT_TRUE(reopenInLoaderLink(ctx, port, c.pauseMs));

        EXPECT_NE(port, nullptr);
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_EQ(world.bus.linkMode, LinkMode::Loader);
        EXPECT_EQ(com2.line().eventByte, 0xC0);
        EXPECT_EQ(world.serial.elapsed(), std::chrono::milliseconds(c.pauseMs));
        EXPECT_TRUE(world.op.boxes.empty());
        port.reset();
    }
}

TEST_F(PortAccess, ReopenThatFailsLeavesNothingOpenAndTheBusInTheLoaderLink) {
    com1.refuseBaud(256000);
    // Opens at 19200, so the refusal strikes at the reopening, when the old port is closed
    // already; that leaves port null.
    std::unique_ptr<SerialPort> port = openInLinkMode(ctx);
    ASSERT_NE(port, nullptr);

    EXPECT_FALSE(reopenInLoaderLink(ctx, port, 300));

    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(serial.openPortCount(), 0);
    EXPECT_EQ(bus.linkMode, LinkMode::Loader);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_EQ(op.boxes[0].detail, "The port does not take 256000 baud");
    expectNothingLogged();
}

}  // namespace
}  // namespace trovex
