/*
 * Performs one write, wait and read on a port.
 */
#include "link/port_round.h"

namespace trovex {

Bytes takeWaiting(SerialPort& port) {
    const std::size_t waiting = port.bytesWaiting();
    // With nothing waiting, the port is not read at all.
    return waiting > 0 ? port.read(waiting) : Bytes{};
}

RoundResult sendAndCollect(SerialPort& port, const Bytes& frame, RoundWait wait, int ms, bool takeAfterTimeout) {
    if (!frame.empty()) port.write(frame);
    port.bytesWaiting();  // clears the port's errors
    RoundResult result;
    result.signalled = wait == RoundWait::EventByte ? port.waitForEventByte(ms) : port.waitForAnyByte(ms);
    // Bytes left behind after a timeout stay in the port for a later call.
    if (result.signalled || takeAfterTimeout) result.received = takeWaiting(port);
    return result;
}

}  // namespace trovex
