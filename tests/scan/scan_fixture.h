#pragma once

#include "core/bytes.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "operation/port_access.h"
#include "scan/bus_scan.h"
#include "scan/scan_state.h"
#include "sim/sim_device.h"
#include "sim/torvo_net.h"
#include "tests/device/controller_fixture.h"
#include "tests/support/frame_listener.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovex {

// A window of serial numbers as a range request asks it.
struct AskedWindow {
    std::uint16_t low;
    std::uint16_t high;
    bool operator==(const AskedWindow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AskedWindow& window) {
    return out << '[' << window.low << ", " << window.high << ']';
}

// A bus scan's world: COM1 with simulated devices behind it. Whole scans run through scanBus;
// the routines of one scan run on `scan`, its port opened by openScanPort.
struct ScanFixture : ControllerFixture {
    // A controller running its firmware at the given serial number and address.
    sim::Controller& addControllerAt(std::uint16_t serialNo, std::uint8_t netAdr) {
        sim::ControllerConfig config = standardController();
        config.serialNo = serialNo;
        config.netAdr = netAdr;
        return addController(config);
    }

    sim::TorvoNet& addTorvoNet(sim::TorvoNetConfig config) { return port.attach<sim::TorvoNet>(std::move(config)); }

    // Runs `action` at the moment the devices hear the PC write `frame` in the normal link, with
    // how many times they have heard it: the operator pressing Stop, or the adapter going,
    // while that request is out.
    void onHearing(Bytes frame, std::function<void(int timesHeard)> action) {
        port.attach<test::FrameListener>(sim::kFirmwareBaud, std::move(frame), std::move(action));
    }

    ScanOutcome runScan() { return scanBus(ctx); }

    // As a running scan has it: the port open in the normal link mode, no stop requested.
    void openScanPort() {
        bus.linkMode = LinkMode::Normal;
        scan.port = openInLinkMode(ctx);
        ASSERT_TRUE(scan.port);
    }

    // The request payloads the PC wrote, in order; the frames that decode in neither format are left out.
    std::vector<Bytes> requests() const {
        std::vector<Bytes> payloads;
        for (const auto& frame : serial.writes()) {
            const auto payload = frame.baud == sim::kLoaderBaud ? loader_frame::decodeRequest(frame.bytes)
                                                                : normal_frame::decodeRequest(frame.bytes);
            if (payload) payloads.push_back(*payload);
        }
        return payloads;
    }

    // The windows of the range search, in the order asked; the quiet-line request is not one.
    std::vector<AskedWindow> rangeWindows() const {
        std::vector<AskedWindow> windows;
        for (const Bytes& request : requests()) {
            if (request.size() != 8 || request[3] != 0xFC) continue;
            const AskedWindow window{static_cast<std::uint16_t>(request[4] | request[5] << 8),
                                     static_cast<std::uint16_t>(request[6] | request[7] << 8)};
            if (window.low <= window.high) windows.push_back(window);
        }
        return windows;
    }

    ScanState scan{ctx};
};

// The normal reply frame a device sends with this payload.
inline Bytes normalReply(const Bytes& payload) { return normal_frame::encodeReply(0x20, 0x0C, payload); }

}  // namespace trovex
