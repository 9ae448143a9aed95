/*
 * Drives OpenComInMode through a recording window and virtual ports. The port's name comes from
 * the window's text and the line settings from the shared state's link mode. On success the caller
 * gets a port that closes when its pointer goes; on failure it gets null, one error box has been
 * shown and no port stays open. The tests set faults on the virtual port before the call and then
 * read the recorded boxes.
 */
#include "link/port_access.h"

#include "link/link_mode.h"
#include "tests/support/operation_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace trovex {
namespace {

// The members are public because the case tables below reach them through a PortAccess reference
// from lambdas written in the derived test classes, where protected access would not compile.
class PortAccess : public testing::Test, public OperationFixture {
public:
    // The serial facility lives in a base class, so it is already constructed when this
    // initialiser runs.
    sim::VirtualPort& com1 = serial.addPort("COM1");

    void expectNothingLogged() const {
        EXPECT_TRUE(window.log.empty());
        EXPECT_TRUE(window.logFile.empty());
    }
};

TEST_F(PortAccess, SetsSpeedAndEventByteOfTheLinkMode) {
    struct Case {
        std::int32_t mode;
        std::uint32_t baud;
        std::uint8_t eventByte;
    };
    for (const Case c : {Case{cmNormal, 19200, 0xF5}, Case{cmLoader, 256000, 0xC0}}) {
        SCOPED_TRACE(c.mode);
        state.oComMode = c.mode;
        {
            // The inner block ends the port's life, so the check after it proves that dropping the
            // pointer closes the port, and the next mode can open it again.
            const auto port = OpenComInMode(ctx);
            ASSERT_NE(port, nullptr);
            EXPECT_TRUE(com1.isOpen());
            EXPECT_EQ(com1.line().baud, c.baud);
            EXPECT_EQ(com1.line().eventByte, c.eventByte);
        }
        EXPECT_FALSE(com1.isOpen());
    }
    EXPECT_TRUE(window.boxes.empty());
    expectNothingLogged();
}

TEST_F(PortAccess, OpensANameTypedIntoTheList) {
    sim::VirtualPort& typed = serial.addPort("COM12");
    window.portText = "COM12";
    const auto port = OpenComInMode(ctx);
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
        {"no port selected", [](PortAccess& t) { t.window.portText.clear(); }, "Comport is not selected!", ""},
        {"port absent", [](PortAccess& t) { t.com1.setAbsent(true); }, "Not possible to open a port \"COM1\"!",
         "No such port"},
        {"port held", [](PortAccess& t) { t.com1.setHeldElsewhere(true); }, "Not possible to open a port \"COM1\"!",
         "The port is held by another program"},
        {"loader speed refused",
         [](PortAccess& t) {
             // This refusal is not undone after the case. The timeouts case that follows still
             // reaches its own fault because it runs in normal mode at 19200; a later loader case
             // would stop at the speed instead.
             t.com1.refuseBaud(256000);
             t.state.oComMode = cmLoader;
         },
         "Not possible to configure the port speed for \"COM1\"!", "The port does not take 256000 baud"},
        {"timeouts refused", [](PortAccess& t) { t.com1.setRefuseTimeouts(true); },
         "Not possible to configure the timeouts for \"COM1\"!", "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortAccess& t = *this;
        // The cases share one fixture, so boxes, port name and mode are reset here before a case
        // changes them.
        t.window.boxes.clear();
        t.window.portText = "COM1";
        t.state.oComMode = cmNormal;
        c.arrange(t);

        EXPECT_EQ(OpenComInMode(ctx), nullptr);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].kind, RecordingWindow::BoxKind::Error);
        EXPECT_EQ(window.boxes[0].text, c.box);
        // With no port selected the system was never asked, so the box carries no reason.
        EXPECT_EQ(window.boxes[0].detail, c.reason);
        EXPECT_EQ(serial.openPortCount(), 0);

        // Clears the port's faults so that the next case fails for its own cause.
        com1.setAbsent(false);
        com1.setHeldElsewhere(false);
        com1.setRefuseTimeouts(false);
    }
    expectNothingLogged();
}

// The box's own text stays English in both languages; the reason follows the window.
TEST_F(PortAccess, ReasonIsInTheWindowsLanguage) {
    window.switchLanguage(Language::Russian);
    com1.refuseBaud(256000);
    state.oComMode = cmLoader;
    EXPECT_EQ(OpenComInMode(ctx), nullptr);
    // The refused speed still stands, but an absent port fails earlier, at the open, so the second
    // box has a different text.
    com1.setAbsent(true);
    EXPECT_EQ(OpenComInMode(ctx), nullptr);

    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].text, "Not possible to configure the port speed for \"COM1\"!");
    EXPECT_EQ(window.boxes[0].detail, "Порт не поддерживает скорость 256000 бод");
    EXPECT_EQ(window.boxes[1].text, "Not possible to open a port \"COM1\"!");
    EXPECT_EQ(window.boxes[1].detail, "Такого порта нет");
}

TEST_F(PortAccess, AcceptsNormalSpeedWhereLoaderSpeedIsRefused) {
    com1.refuseBaud(256000);
    EXPECT_NE(OpenComInMode(ctx), nullptr);
    EXPECT_TRUE(window.boxes.empty());
}

}  // namespace
}  // namespace trovex
