#pragma once

#include "core/bytes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex {

// An I/O failure on an open port (an adapter unplugged, a read or write error).
// Only the request exchange, the discovery probe and the query by address (around
// its purge) catch it.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed open or configuration: the system's reason, for the operator.
struct PortFailure {
    std::string reason;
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
// The I/O operations throw SerialError when the port fails.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool setLine(const LineSettings& settings, PortFailure& failure) = 0;
    // Reads then return at once with the bytes already received.
    virtual bool setReadsReturnAtOnce(PortFailure& failure) = 0;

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

    // Opens the named port for sole use; null with the reason when it is absent or held.
    virtual std::unique_ptr<SerialPort> open(const std::string& portName, PortFailure& failure) = 0;
    virtual void sleep(int ms) = 0;
    virtual Clock::time_point now() const = 0;
    // The system's serial ports in a stable order; empty when it knows none.
    virtual std::vector<PortCandidate> portCandidates() = 0;
};

}  // namespace trovex
