// The window with a network port typed in its port box: Debian's ser2net on 127.0.0.1 fronts
// trovex-sim's pseudo-terminal.
#include "device/query_by_address.h"
#include "link/network/network_serial_facility.h"
#include "link/network/routing_serial_facility.h"
#include "tests/e2e/window_on_simulated_bus.h"
#include "tests/support/ser2net_server.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

using Lines = test::WindowOnSimulatedBus::Lines;

// Runs the window with ser2net between it and the simulator, through an RFC 2217 URL typed into
// the port box. The base SetUp builds the window on the routing facility that serialFacility()
// supplies, and only then can the box be filled. The tests expect the same log and bus frames as
// on the local port.
class WindowThroughSer2net : public test::WindowOnSimulatedBus {
protected:
    void SetUp() override {
        WindowOnSimulatedBus::SetUp();
        ASSERT_TRUE(ser2net.waitUntilListening()) << ser2net.output();
        portBox()->setEditText(QString::fromStdString(ser2net.rfc2217Url()));
    }

    // The window as trovex-update makes it: its ports routed by name.
    SerialFacility& serialFacility() override { return routing; }

    QComboBox* portBox() { return findControl<QComboBox>(*fmMain, "cbPort"); }

    test::Ser2netServer ser2net{bus.folder(), bus.linkPath()};
    NetworkSerialFacility network;
    // Declared after network, which must be constructed before it is passed here.
    RoutingSerialFacility routing{bus.serial(), network};
};

TEST_F(WindowThroughSer2net, CheckWorksThroughTheNetworkPortTypedInTheBox) {
    setField("seNetAdr", 5);
    click("btCheckNetAddr");

    EXPECT_EQ(logLines(), test::kSimulatedBusAddress5Lines);
    EXPECT_EQ(field("seSN"), 1234);
    EXPECT_TRUE(traced(19200, "FA 20 05 FF 03 FD 00 02 F5")) << bus.trace();
}

TEST_F(WindowThroughSer2net, RescanProbesTheNetworkPortTypedInTheBoxWithTheSystemsPorts) {
    click("btCOMrescan");

    const std::string url = ser2net.rfc2217Url();
    const std::string verdict = " (Ok) - K640-Torvo switched mode \"Normal\".";
    // Both names lead to the same simulated converter, so it is counted twice, with the same
    // verdict.
    EXPECT_EQ(logLines(), (Lines{bus.linkPath() + verdict, url + verdict, "", "Available 2 converter(s)."}));
    ASSERT_EQ(portBox()->count(), 2);
    // The local port keeps index 0; the typed URL follows it.
    EXPECT_EQ(portBox()->itemText(1).toStdString(), url);
}

}  // namespace
}  // namespace trovex
