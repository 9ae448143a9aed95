#include "scan/listen.h"

#include "link/framing.h"
#include "link/link_mode.h"
#include "link/port_failure.h"
#include "scan/scan_requests.h"

namespace trovex {
namespace {

constexpr int kCountedQuietListens = 8;
constexpr int kMostHeardOnAQuietLine = 1;

}  // namespace

bool SendAndListen(ScanState& scan) {
    if (scan.ctx.portFailed) return true;
    SerialPort& port = *scan.port;
    try {
        // No purge first: a late answer makes this listen hear.
        if (!scan.frame.empty()) port.write(scan.frame);
        port.bytesWaiting();  // clears the port's errors
        const bool arrived = port.waitForAnyByte(kListenMs);
        const std::size_t waiting = port.bytesWaiting();
        if (waiting > 0) port.read(waiting);
        return arrived || waiting > 0;
    } catch (const SerialError& error) {
        notePortFailure(scan.ctx, error);
        return true;
    }
}

bool LineIsQuiet(ScanState& scan) {
    scan.frame = GetPack(cmNormal, rqQuietLine());
    SendAndListen(scan);
    int heard = 0;
    for (int listen = 0; listen < kCountedQuietListens && !scan.ctx.portFailed; ++listen) {
        if (SendAndListen(scan)) ++heard;
    }
    return !scan.ctx.portFailed && heard <= kMostHeardOnAQuietLine;
}

}  // namespace trovex
