#pragma once

#include "core/bytes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trovex {

// Why the system refused a port, opening or configuring it or driving it once open. The
// operator reads each reason in the window's language (operation/port_failure.h); an error we have no
// words of our own for keeps the system's text.
struct PortFailure {
    enum class Reason {
        NoSuchPort,
        HeldElsewhere,  // by another program, or by an operation of our own still running
        NoPermission,
        NotASerialPort,
        Disconnected,
        SpeedNotTaken,  // `baud` is the speed refused
        SystemError,    // `systemText` says what
        // A network port's: its name, its host, its connection and its server.
        BadNetworkPortName,
        HostNotFound,
        ConnectionRefused,
        ConnectTimedOut,
        HostUnreachable,
        ConnectionLost,
        NoPortControl,      // the server does not set the line or purge it as asked
        TelnetBoundBroken,  // the server's negotiation does not end, or a subnegotiation outgrows its bound
    };

    PortFailure() = default;
    // Not explicit: most reasons say it all, so `failure = Reason::NoSuchPort` reads as it should.
    PortFailure(Reason why) : reason(why) {}
    static PortFailure speedNotTaken(std::uint32_t refused) {
        PortFailure failure(Reason::SpeedNotTaken);
        failure.baud = refused;
        return failure;
    }
    static PortFailure systemError(std::string text) {
        PortFailure failure(Reason::SystemError);
        failure.systemText = std::move(text);
        return failure;
    }

    Reason reason = Reason::SystemError;
    std::uint32_t baud = 0;
    std::string systemText;
};

// A port the system refused: opening or configuring it (absent, held, a speed not taken) or
// driving it once open (an adapter unplugged, a read or write error). what() names the port;
// failure() says why. Opening and configuring are caught where the port is opened
// (port_opening.h); I/O only by the request exchange, the converter probe and the query by
// address (around its purge).
class SerialError : public std::runtime_error {
public:
    SerialError(const std::string& port, PortFailure failure)
        : std::runtime_error(port), failure_(std::move(failure)) {}

    std::string port() const { return what(); }
    const PortFailure& failure() const { return failure_; }

private:
    PortFailure failure_;
};

// One entry of the ordered list of serial ports the system offers: a name and
// its text data, which is the port name to open.
struct PortCandidate {
    std::string name;
    std::string data;
};

// 8 data bits, no parity, one stop bit, no flow control, DTR and RTS off.
struct LineSettings {
    std::uint32_t baud = 19200;
    std::uint8_t eventByte = 0xF5;  // the byte whose arrival ends waitForEventByte
};

enum PurgeFlag : unsigned {
    PurgeTxAbort = 0x01,
    PurgeRxAbort = 0x02,
    PurgeTxClear = 0x04,
    PurgeRxClear = 0x08,
};

// An open port, held for sole use until it is destroyed.
// Every operation throws SerialError when the port fails.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual void setLine(const LineSettings& settings) = 0;
    // Reads then return at once with the bytes already received.
    virtual void setReadsReturnAtOnce() = 0;

    virtual void purge(unsigned purgeFlags) = 0;
    // Clears the port's error state and gives the number of bytes waiting.
    virtual std::size_t bytesWaiting() = 0;
    // Queues the bytes for sending and returns without waiting.
    virtual void write(const Bytes& bytes) = 0;
    // The two waits count from the write before them, or, with no write since the last wait,
    // from when they begin: an instant answer is not missed, and older bytes do not end them.
    // Waits at most `ms` for an event byte received since then.
    virtual bool waitForEventByte(int ms) = 0;
    // Waits at most `ms` for any byte received since then.
    virtual bool waitForAnyByte(int ms) = 0;
    // Takes up to `count` waiting bytes without blocking.
    virtual Bytes read(std::size_t count) = 0;
};

class SerialFacility {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~SerialFacility() = default;

    // Opens the named port for sole use; throws SerialError when it is absent or held.
    virtual std::unique_ptr<SerialPort> open(const std::string& portName) = 0;
    // Where the named port is on the system, for the operator to see; the name itself where
    // names are all there is.
    virtual std::string portPath(const std::string& portName) const { return portName; }
    virtual void sleep(int ms) = 0;
    virtual Clock::time_point now() const = 0;
    // The system's serial ports in a stable order; empty when it knows none.
    virtual std::vector<PortCandidate> portCandidates() = 0;
};

}  // namespace trovex
