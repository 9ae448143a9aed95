#include "scan/subnet_scan.h"

#include "core/little_endian.h"
#include "device/requests.h"
#include "operation/exchange.h"
#include "scan/device_report.h"
#include "scan/scan_requests.h"

#include <optional>
#include <span>
#include <string>

namespace trovex {
namespace {

constexpr int kStateRequests = 100;
constexpr int kNotReadyPauseMs = 100;
// Both replies carry their field at offsets 4 and 5.
constexpr std::size_t kShortestReply = 6;
constexpr std::size_t kReadyAt = 4;
constexpr std::size_t kCountAt = 5;
constexpr std::size_t kSerialNoAt = 4;
constexpr std::size_t kSerialNoSize = 2;

// Fixed English text, not in the catalogue.
constexpr const char* kNoControllers = " No controllers are connected to the";

// The number of controllers once the list is ready; nothing when it never is, or the converter
// stops answering, or a stop is requested while it gets ready.
std::optional<int> readyControllerCount(ScanState& scan, SerialNo serialNo) {
    OperationContext& ctx = scan.ctx;
    for (int request = 1; request <= kStateRequests; ++request) {
        const Bytes reply = exchange(ctx, *scan.port, rqSubnetState(serialNo), kReplyWaitMs).reply;
        if (reply.size() < kShortestReply) return std::nullopt;
        if (reply[kReadyAt] != 0) return reply[kCountAt];
        ctx.serial.sleep(kNotReadyPauseMs);
        if (ctx.stop.requested()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void scanSubnet(ScanState& scan, SerialNo serialNo) {
    OperationContext& ctx = scan.ctx;
    Operator& op = ctx.op;
    op.addLogFileLine(op.text(TextId::scanningSubnet) + std::to_string(serialNo.value()));

    const std::optional<int> count = readyControllerCount(scan, serialNo);
    if (!count) return;
    if (*count == 0) {
        op.addLine(kNoControllers + op.text(TextId::subnetLabel) + std::to_string(serialNo.value()));
        return;
    }
    for (int entry = 1; entry <= *count; ++entry) {
        const Bytes reply =
            exchange(ctx, *scan.port, rqSubnetEntry(serialNo, static_cast<std::uint8_t>(entry)), kReplyWaitMs).reply;
        // Too short to hold a serial number: the converter has stopped answering properly, or the port failed.
        if (reply.size() < kShortestReply) return;
        const auto controller =
            static_cast<std::uint16_t>(littleEndian(std::span(reply).subspan(kSerialNoAt, kSerialNoSize)));
        if (ctx.stop.requested()) return;
        reportDevice(scan, controller, serialNo);
    }
}

}  // namespace trovex
