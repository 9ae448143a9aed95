/*
 * Checks openPort on virtual ports: it returns a variant holding either an open port with its line
 * set, or a refusal with the step that failed and the reason. The port in the variant is owned by
 * it, so replacing or destroying the variant closes the port.
 */
#include "link/port_opening.h"

#include "sim/virtual_serial.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>

namespace trovex {
namespace {

using Reason = PortFailure::Reason;

const LineSettings kLoaderLine{256000, 0xC0};

TEST(PortOpening, OpensWithTheLineAndReadsThatReturnAtOnce) {
    sim::VirtualSerialFacility serial;
    sim::VirtualPort& com1 = serial.addPort("COM1");

    PortOpening opening = openPort(serial, "COM1", kLoaderLine);

    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SerialPort>>(opening));
    EXPECT_TRUE(com1.isOpen());
    EXPECT_EQ(com1.line().baud, 256000u);
    EXPECT_EQ(com1.line().eventByte, 0xC0);
    // Assigning the other alternative destroys the owned port, and that is what closes it.
    opening = PortRefused{};
    EXPECT_FALSE(com1.isOpen());
}

// The step names the call the system refused; a port opened on the way is closed again.
TEST(PortOpening, RefusalNamesTheStepAndTheReason) {
    struct Case {
        const char* name;
        std::function<void(sim::VirtualPort&)> arrange;
        OpenStep step;
        Reason reason;
    };
    const Case cases[] = {
        {"absent", [](auto& port) { port.setAbsent(true); }, OpenStep::Open, Reason::NoSuchPort},
        {"held", [](auto& port) { port.setHeldElsewhere(true); }, OpenStep::Open, Reason::HeldElsewhere},
        {"speed refused", [](auto& port) { port.refuseBaud(256000); }, OpenStep::SetLine, Reason::SpeedNotTaken},
        {"timeouts refused", [](auto& port) { port.setRefuseTimeouts(true); }, OpenStep::SetReadsReturnAtOnce,
         Reason::SystemError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::VirtualSerialFacility serial;
        // The fault must be in place before openPort runs, as the steps are all taken inside that
        // call.
        c.arrange(serial.addPort("COM1"));

        const PortOpening opening = openPort(serial, "COM1", kLoaderLine);

        const auto* refused = std::get_if<PortRefused>(&opening);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->step, c.step);
        EXPECT_EQ(refused->reason.reason, c.reason);
        // The refusal is still alive here, so the count shows that openPort itself closed a port
        // whose speed or timeouts were refused.
        EXPECT_EQ(serial.openPortCount(), 0);
    }
}

}  // namespace
}  // namespace trovex
