/*
 * Simulates serial ports on a clock that moves only when told to, so no wait takes real time. A
 * write goes to the port's bus stamped with the facility's time; a wait asks the bus when the
 * wanted byte is due and advances the clock to it or to the deadline. Advancing makes every port
 * take its due bytes from its bus, which is how received_ fills. The buses' observers put frames
 * of all ports in one list in the facility, and the wire queries read from that.
 */
#include "sim/virtual_serial.h"

#include <algorithm>
#include <stdexcept>

namespace trovex::sim {
namespace {

using Reason = PortFailure::Reason;

// What the Linux port says of timeouts the driver refuses.
const PortFailure kTimeoutsRefused = PortFailure::systemError("Invalid argument");

}  // namespace

// The open port handed out by the facility; closing is destroying it.
class VirtualOpenPort : public SerialPort {
public:
    // Keeps only a reference, so the port and its facility must outlive this object. The open mark
    // makes a second open() fail until this one is destroyed.
    explicit VirtualOpenPort(VirtualPort& port) : port_(port) {
        port_.open_ = true;
        ++port_.facility_.openPorts_;
    }
    ~VirtualOpenPort() override {
        port_.open_ = false;
        // Unread bytes go with the closing, so the next opening starts with an empty queue.
        port_.received_.clear();
        --port_.facility_.openPorts_;
    }
    VirtualOpenPort(const VirtualOpenPort&) = delete;
    VirtualOpenPort& operator=(const VirtualOpenPort&) = delete;

    void setLine(const LineSettings& settings) override {
        if (port_.unplugged_) throw SerialError(port_.name_, {Reason::Disconnected});
        // A refused speed throws before the assignment, so the former settings stay in force.
        if (port_.refusedBauds_.contains(settings.baud))
            throw SerialError(port_.name_, PortFailure::speedNotTaken(settings.baud));
        port_.line_ = settings;
    }

    void setReadsReturnAtOnce() override {
        if (port_.unplugged_) throw SerialError(port_.name_, {Reason::Disconnected});
        if (port_.refuseTimeouts_) throw SerialError(port_.name_, kTimeoutsRefused);
    }

    void purge(unsigned purgeFlags) override {
        port_.countIoCall();
        // The mark is an index into received_, so it goes back to 0 when the queue is emptied.
        // Other flags leave both alone.
        if (purgeFlags & (PurgeRxAbort | PurgeRxClear)) {
            port_.received_.clear();
            waitMark_ = 0;
        }
    }

    std::size_t bytesWaiting() override {
        port_.countIoCall();
        return port_.received_.size();
    }

    void write(const Bytes& bytes) override {
        port_.countIoCall();
        // As on the Linux port: the wait that follows counts from this write.
        waitMark_ = port_.received_.size();
        writtenSinceWait_ = true;
        // The clock does not move here; the time the bytes need on the line is left to the bus.
        port_.bus_.pcWrite(port_.facility_.now_, port_.line_.baud, bytes);
    }

    bool waitForEventByte(int ms) override {
        port_.countIoCall();
        beginWait();
        // Bytes before the mark were there before the wait was armed and cannot satisfy it; those
        // after it are searched before the bus is asked.
        const auto armedAt = port_.received_.begin() + static_cast<std::ptrdiff_t>(waitMark_);
        if (std::find(armedAt, port_.received_.end(), port_.line_.eventByte) != port_.received_.end()) return true;
        return waitFor(port_.bus_.nextArrival(port_.line_.baud, port_.line_.eventByte), ms);
    }

    bool waitForAnyByte(int ms) override {
        port_.countIoCall();
        beginWait();
        return port_.received_.size() > waitMark_ || waitFor(port_.bus_.nextArrival(port_.line_.baud), ms);
    }

    // Does not wait: asked for 10 bytes with 4 received, it returns the 4.
    Bytes read(std::size_t count) override {
        port_.countIoCall();
        const std::size_t taken = std::min(count, port_.received_.size());
        Bytes bytes(port_.received_.begin(), port_.received_.begin() + static_cast<std::ptrdiff_t>(taken));
        port_.received_.erase(port_.received_.begin(), port_.received_.begin() + static_cast<std::ptrdiff_t>(taken));
        // Keeps the mark on the same byte after the front is cut off: mark 5 with 2 taken becomes
        // 3, and mark 3 with 5 taken stops at 0 instead of wrapping round.
        waitMark_ -= std::min(waitMark_, taken);
        return bytes;
    }

private:
    // Where the wait starting now counts from: the write before it, else now.
    void beginWait() {
        // Only the first wait after a write looks back to that write. A second one starts at the
        // end of the queue, so bytes already received do not end it.
        if (!writtenSinceWait_) waitMark_ = port_.received_.size();
        writtenSinceWait_ = false;
    }

    // Moves the clock to the awaited byte's arrival when it comes within `ms`, else by `ms`.
    bool waitFor(std::optional<SimDuration> arrival, int ms) {
        VirtualSerialFacility& facility = port_.facility_;
        // With the clock at 10 ms and a wait of 50, a byte due at 25 stops the clock there and
        // gives true; one due at 70 moves it to 60 and gives false. A byte due exactly at the
        // deadline counts, and a negative wait is taken as 0.
        const SimDuration deadline = facility.now_ + std::chrono::milliseconds(std::max(ms, 0));
        const bool arrives = arrival && *arrival <= deadline;
        facility.advanceTo(arrives ? *arrival : deadline);
        return arrives;
    }

    VirtualPort& port_;
    std::size_t waitMark_ = 0;       // where in the received bytes the armed wait starts looking
    bool writtenSinceWait_ = false;  // the next wait is armed by that write
};

VirtualPort::VirtualPort(VirtualSerialFacility& facility, std::string name)
    : facility_(facility), name_(std::move(name)) {
    // The observer keeps this pointer, so the port must stay at one address for as long as the bus
    // may report frames.
    bus_.setObserver([this](const WireFrame& frame) { facility_.record(name_, frame); });
}

// A count of 0 or less unplugs at once.
void VirtualPort::unplugAfter(int ioCalls) {
    if (ioCalls <= 0) {
        unplugged_ = true;
        ioCallsUntilUnplug_.reset();
    } else {
        ioCallsUntilUnplug_ = ioCalls;
    }
}

void VirtualPort::plugIn() {
    unplugged_ = false;
    ioCallsUntilUnplug_.reset();
}

// With a count of 2, two calls still go through, the second leaving the port unplugged behind it,
// and the third throws. setLine and setReadsReturnAtOnce check for the unplugged state but do not
// count.
void VirtualPort::countIoCall() {
    if (unplugged_) throw SerialError(name_, {Reason::Disconnected});
    if (ioCallsUntilUnplug_ && --*ioCallsUntilUnplug_ == 0) unplugAfter(0);
}

void VirtualPort::deliver(SimDuration until) {
    // Bytes leave the bus even when they are then dropped, so opening the port or changing its
    // speed later does not bring them back.
    for (const ArrivingByte& arrival : bus_.takeArrivals(until)) {
        // Nobody listens on a closed port, and bytes at another speed come out as garbage a
        // real UART would flag and drop.
        if (open_ && arrival.baud == line_.baud) received_.push_back(arrival.value);
    }
}

std::vector<WireFrame> VirtualPort::wire() const { return facility_.framesOf(&name_); }

std::vector<WireFrame> VirtualPort::writes() const { return pcWritesOf(wire()); }

// Ports are held by pointer, so the returned reference stays valid when more are added.
VirtualPort& VirtualSerialFacility::addPort(std::string name) {
    ports_.push_back(std::make_unique<VirtualPort>(*this, std::move(name)));
    return *ports_.back();
}

VirtualPort& VirtualSerialFacility::port(const std::string& name) {
    for (const auto& port : ports_)
        if (port->name() == name) return *port;
    throw std::invalid_argument("no virtual port " + name);
}

std::unique_ptr<SerialPort> VirtualSerialFacility::open(const std::string& portName) {
    const auto found =
        std::find_if(ports_.begin(), ports_.end(), [&](const auto& port) { return port->name() == portName; });
    // Checked before the port's use, so an unplugged port that is still open is reported as
    // missing, not as held.
    if (found == ports_.end() || (*found)->absent_ || (*found)->unplugged_)
        throw SerialError(portName, {Reason::NoSuchPort});
    VirtualPort& port = **found;
    if (port.heldElsewhere_ || port.open_) throw SerialError(portName, {Reason::HeldElsewhere});
    return std::make_unique<VirtualOpenPort>(port);
}

// Moves the simulated clock only; a negative time counts as 0.
void VirtualSerialFacility::sleep(int ms) { advanceTo(now_ + std::chrono::milliseconds(std::max(ms, 0))); }

SerialFacility::Clock::time_point VirtualSerialFacility::now() const {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(now_);
}

std::vector<PortCandidate> VirtualSerialFacility::portCandidates() {
    // A list that has been set replaces the one made from the ports.
    if (candidates_) return *candidates_;
    std::vector<PortCandidate> candidates;
    for (const auto& port : ports_) candidates.push_back({port->name(), port->name()});
    return candidates;
}

void VirtualSerialFacility::advanceTo(SimDuration when) {
    // Time does not run backwards: an earlier or equal moment changes nothing and delivers
    // nothing.
    if (when <= now_) return;
    for (const auto& port : ports_) port->deliver(when);
    now_ = when;
}

void VirtualSerialFacility::record(const std::string& port, const WireFrame& frame) { wire_.push_back({port, frame}); }

std::vector<VirtualSerialFacility::PortFrame> VirtualSerialFacility::timeOrdered() const {
    std::vector<PortFrame> frames = wire_;
    // Sorts a copy by frame time; being stable, it leaves frames of the same instant in the order
    // they were recorded.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const PortFrame& a, const PortFrame& b) { return a.frame.at < b.frame.at; });
    return frames;
}

// A null port stands for all ports.
std::vector<WireFrame> VirtualSerialFacility::framesOf(const std::string* port) const {
    std::vector<WireFrame> frames;
    for (const PortFrame& entry : timeOrdered())
        if (!port || entry.port == *port) frames.push_back(entry.frame);
    return frames;
}

std::vector<WireFrame> VirtualSerialFacility::wire() const { return framesOf(nullptr); }

std::vector<WireFrame> VirtualSerialFacility::writes() const { return pcWritesOf(wire()); }

std::string VirtualSerialFacility::dumpWire() const {
    std::string text;
    for (const PortFrame& entry : timeOrdered()) text += entry.port + "  " + formatFrame(entry.frame) + '\n';
    return text;
}

}  // namespace trovex::sim
