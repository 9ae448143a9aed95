/*
 * Wraps a serial facility so that traffic on its ports is passed through and also written to a
 * trace stream. Each opened port forwards to the real one, and records a write or read only after
 * that call has succeeded. Received bytes gather until they form a complete frame, whose payload
 * then goes on the trace line.
 */
#include "link/tracing_serial.h"

#include "link/wire_trace.h"

#include <chrono>
#include <optional>
#include <utility>

namespace trovex {

// Refers back to its facility for the stream, the clock and the start time, so the facility must
// outlive the port.
class TracingSerialPort : public SerialPort {
public:
    TracingSerialPort(TracingSerialFacility& facility, std::unique_ptr<SerialPort> inner)
        : facility_(facility), inner_(std::move(inner)) {}

    void setLine(const LineSettings& settings) override {
        inner_->setLine(settings);
        // Stored only once the port has accepted the line, because the speed is also passed to
        // framePayload.
        baud_ = settings.baud;
    }
    void setReadsReturnAtOnce() override { inner_->setReadsReturnAtOnce(); }

    void purge(unsigned purgeFlags) override {
        inner_->purge(purgeFlags);
        // A purge of the sending side alone keeps a partly received reply.
        if (purgeFlags & (PurgeRxAbort | PurgeRxClear)) received_.clear();
    }
    std::size_t bytesWaiting() override { return inner_->bytesWaiting(); }

    void write(const Bytes& bytes) override {
        inner_->write(bytes);
        received_.clear();  // what comes now answers this write
        record({Direction::PcToBus, sinceStart(), baud_, bytes}, framePayload(Direction::PcToBus, baud_, bytes));
    }
    bool waitForEventByte(int ms) override { return inner_->waitForEventByte(ms); }
    bool waitForAnyByte(int ms) override { return inner_->waitForAnyByte(ms); }

    // A reply may come in several reads; the read that completes its frame carries the payload.
    Bytes read(std::size_t count) override {
        Bytes bytes = inner_->read(count);
        if (bytes.empty()) return bytes;
        // If a 12-byte reply arrives as 8 and then 4 bytes, the first line has no payload. The
        // second lists just its 4 bytes, with the payload decoded from all 12.
        received_.insert(received_.end(), bytes.begin(), bytes.end());
        const std::optional<Bytes> payload = framePayload(Direction::BusToPc, baud_, received_);
        if (payload) received_.clear();
        record({Direction::BusToPc, sinceStart(), baud_, bytes}, payload);
        return bytes;
    }

private:
    std::chrono::nanoseconds sinceStart() const {
        // Both times come from the inner facility's clock, so they can be subtracted.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(facility_.now() - facility_.start_);
    }

    void record(const WireFrame& frame, const std::optional<Bytes>& payload) {
        facility_.trace_ << traceLine(frame, payload) << '\n' << std::flush;
    }

    TracingSerialFacility& facility_;
    std::unique_ptr<SerialPort> inner_;
    std::uint32_t baud_ = 0;  // until the line is set, the port's speed is not the tool's to know
    Bytes received_;          // read since the last write and not yet a complete frame
};

TracingSerialFacility::TracingSerialFacility(SerialFacility& inner, std::ostream& trace)
    : inner_(inner), trace_(trace), start_(inner.now()) {}

std::unique_ptr<SerialPort> TracingSerialFacility::open(const std::string& portName) {
    // When the inner open throws, no wrapper is made and the error reaches the caller unchanged.
    return std::make_unique<TracingSerialPort>(*this, inner_.open(portName));
}

void TracingSerialFacility::sleep(int ms) { inner_.sleep(ms); }

SerialFacility::Clock::time_point TracingSerialFacility::now() const { return inner_.now(); }

std::vector<PortCandidate> TracingSerialFacility::portCandidates() { return inner_.portCandidates(); }

}  // namespace trovex
