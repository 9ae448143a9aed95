// The request exchange through the system's serial backend against trovex-sim in a process of its
// own, on the same bus on Linux and, under Wine, on Windows: how much longer each exchange at 19200
// baud takes than the line's floor, the request and the reply on the wire at 10 bits a byte (the
// bus, exchange-bus.json, answers at once).
// Usage: trovex_exchange_port_bench PORT [EXCHANGES]   (a path to trovex-sim's link, or COMn)
#include "bench/benchmark_main.h"
#include "bench/system_serial.h"
#include "core/decimal.h"
#include "device/requests.h"
#include "link/link_mode.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "tests/support/recording_operator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace trovex {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::uint32_t kBaud = 19200;
constexpr int kBitsPerByte = 10;  // start, 8 data, stop
constexpr int kWaitMs = 600;
constexpr std::uint8_t kAddress = 5;

// Counts the bytes that cross the line both ways, for the floor of each exchange.
class CountingPort final : public SerialPort {
public:
    explicit CountingPort(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}

    std::size_t takeCount() { return std::exchange(count_, 0); }

    void setLine(const LineSettings& settings) override { port_->setLine(settings); }
    void setReadsReturnAtOnce() override { port_->setReadsReturnAtOnce(); }
    void purge(unsigned purgeFlags) override { port_->purge(purgeFlags); }
    std::size_t bytesWaiting() override { return port_->bytesWaiting(); }
    void write(const Bytes& bytes) override {
        count_ += bytes.size();
        port_->write(bytes);
    }
    bool waitForEventByte(int ms) override { return port_->waitForEventByte(ms); }
    bool waitForAnyByte(int ms) override { return port_->waitForAnyByte(ms); }
    Bytes read(std::size_t count) override {
        Bytes bytes = port_->read(count);
        count_ += bytes.size();
        return bytes;
    }

private:
    std::unique_ptr<SerialPort> port_;
    std::size_t count_ = 0;
};

Micros percentile(std::vector<Micros> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[rank];
}

bool run(const std::string& portName, int exchanges) {
    const std::unique_ptr<SerialFacility> serial = systemSerialFacility();
    RecordingOperator op;
    BusSession session{portName, LinkMode::Normal};
    const StopRequest stop;
    OperationContext ctx{op, *serial, session, stop};
    std::unique_ptr<SerialPort> opened = openInLinkMode(ctx);
    if (!opened) {
        std::fprintf(stderr, "%s did not open\n", portName.c_str());
        return false;
    }
    CountingPort port(std::move(opened));

    const Bytes request = rqDevInfoNA(kAddress);
    std::vector<Micros> overhead;
    int unanswered = 0;
    for (int i = 0; i < exchanges; ++i) {
        port.takeCount();
        const auto start = Clock::now();
        const ExchangeResult result = exchange(ctx, port, request, kWaitMs);
        const Micros took = Clock::now() - start;
        const Micros floor(1e6 * static_cast<double>(port.takeCount() * kBitsPerByte) / kBaud);
        if (result.status != ExchangeResult::Status::Answered || result.reply.empty())
            ++unanswered;
        else
            overhead.push_back(took - floor);
    }
    // What the operator was told when exchanges went unanswered: a port that failed, say.
    for (const std::string& line : op.log) std::printf("  %s\n", line.c_str());
    if (overhead.empty()) return false;
    std::printf("%s: %zu exchanges at %u baud answered, %d not\n", portName.c_str(), overhead.size(), kBaud,
                unanswered);
    std::printf("  exchange beyond the line's floor: median %.1f us, p99 %.1f us, max %.1f us\n",
                percentile(overhead, 0.5).count(), percentile(overhead, 0.99).count(),
                percentile(overhead, 1.0).count());
    return unanswered == 0;
}

}  // namespace
}  // namespace trovex

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [EXCHANGES]\n", argv[0]);
        return 2;
    }
    const std::optional<long long> exchanges = argc > 2 ? trovex::readDecimal(argv[2]).number() : 500;
    if (!exchanges || *exchanges < 1 || *exchanges > 1'000'000) {
        std::fprintf(stderr, "%s: EXCHANGES is a number from 1 to 1000000\n", argv[0]);
        return 2;
    }
    return trovex::bench::benchmarkMain("exchange", [&] { return trovex::run(argv[1], static_cast<int>(*exchanges)); });
}
