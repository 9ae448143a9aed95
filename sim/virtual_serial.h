#pragma once

#include "core/bytes.h"
#include "link/serial_facility.h"
#include "sim/bus.h"
#include "sim/sim_time.h"
#include "sim/wire_record.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trovex::sim {

class VirtualSerialFacility;

// A named port of the virtual facility with its own line and devices behind it, and the
// switches that make the port itself misbehave.
class VirtualPort {
public:
    VirtualPort(VirtualSerialFacility& facility, std::string name);
    VirtualPort(const VirtualPort&) = delete;
    VirtualPort& operator=(const VirtualPort&) = delete;

    const std::string& name() const { return name_; }

    template <class Device, class... Args>
    Device& attach(Args&&... args) {
        return bus_.attach<Device>(std::forward<Args>(args)...);
    }
    Bus& bus() { return bus_; }

    // Open fails as for a port the system does not have.
    void setAbsent(bool absent) { absent_ = absent; }
    // Open fails as for a port another program holds.
    void setHeldElsewhere(bool held) { heldElsewhere_ = held; }
    // setLine fails for this speed.
    void refuseBaud(std::uint32_t baud) { refusedBauds_.insert(baud); }
    // setReadsReturnAtOnce fails.
    void setRefuseTimeouts(bool refuse) { refuseTimeouts_ = refuse; }
    // The adapter goes away after `ioCalls` more I/O calls on the open port (0: at once): every
    // later I/O call throws SerialError and opens fail as for an absent port.
    void unplugAfter(int ioCalls);
    void unplug() { unplugAfter(0); }
    void plugIn();

    bool isOpen() const { return open_; }
    // The settings the last successful setLine left, kept across reopens as a real port keeps them.
    const LineSettings& line() const { return line_; }

    // This port's frames, in time order.
    std::vector<WireFrame> wire() const;
    std::vector<WireFrame> writes() const;

private:
    friend class VirtualSerialFacility;
    friend class VirtualOpenPort;

    void deliver(SimDuration until);
    void countIoCall();

    VirtualSerialFacility& facility_;
    std::string name_;
    Bus bus_;

    bool absent_ = false;
    bool heldElsewhere_ = false;
    std::set<std::uint32_t> refusedBauds_;
    bool refuseTimeouts_ = false;
    std::optional<int> ioCallsUntilUnplug_;
    bool unplugged_ = false;

    bool open_ = false;
    LineSettings line_{9600, 0};
    std::deque<std::uint8_t> received_;  // arrived and unread
};

// The serial facility of the tests: nothing sleeps, time is a counter. sleep() and the waits
// move it; devices answer at the times the wire and their latency give.
// Open ports must be closed before the facility goes.
class VirtualSerialFacility : public SerialFacility {
public:
    VirtualSerialFacility() = default;
    VirtualSerialFacility(const VirtualSerialFacility&) = delete;
    VirtualSerialFacility& operator=(const VirtualSerialFacility&) = delete;

    // A named port; by default the candidates list every added port, in the order added.
    VirtualPort& addPort(std::string name);
    VirtualPort& port(const std::string& name);
    void setCandidates(std::vector<PortCandidate> candidates) { candidates_ = std::move(candidates); }

    std::unique_ptr<SerialPort> open(const std::string& portName) override;
    void sleep(int ms) override;
    Clock::time_point now() const override;
    std::vector<PortCandidate> portCandidates() override;

    // Virtual time since the facility was made.
    SimDuration elapsed() const { return now_; }
    int openPortCount() const { return openPorts_; }

    // Every port's frames, in time order.
    std::vector<WireFrame> wire() const;
    // The PC's writes only.
    std::vector<WireFrame> writes() const;
    // The wire as readable text, for failing tests' messages.
    std::string dumpWire() const;

private:
    friend class VirtualPort;
    friend class VirtualOpenPort;

    struct PortFrame {
        std::string port;
        WireFrame frame;
    };

    void advanceTo(SimDuration when);
    void record(const std::string& port, const WireFrame& frame);
    std::vector<PortFrame> timeOrdered() const;
    // All frames when `port` is null.
    std::vector<WireFrame> framesOf(const std::string* port) const;

    std::vector<std::unique_ptr<VirtualPort>> ports_;
    std::optional<std::vector<PortCandidate>> candidates_;
    SimDuration now_{0};
    int openPorts_ = 0;
    std::vector<PortFrame> wire_;
};

}  // namespace trovex::sim
