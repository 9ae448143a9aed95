#pragma once

#include "core/bytes.h"
#include "link/serial_facility.h"

namespace trovex {

// How a round waits after its write.
enum class RoundWait {
    EventByte,  // for the frame's end byte
    AnyByte,    // for any byte at all
};

// What one round on the port came to.
struct RoundResult {
    bool signalled = false;  // the wait ended on what it waited for
    Bytes received;          // what was waiting afterwards; empty when it was not taken
};

// One round of the sequence every exchange on the bus makes: write `frame` (nothing when
// empty; no purge first, so a late answer is read with this one), clear the port's errors,
// wait at most `ms`, then take what is waiting. `takeAfterTimeout` false leaves the bytes of a
// round whose wait ran out in the port, for the next round to read with its own.
// Throws SerialError when the port fails.
RoundResult sendAndCollect(SerialPort& port, const Bytes& frame, RoundWait wait, int ms, bool takeAfterTimeout);

// Takes every byte waiting in the port; clears its errors on the way.
Bytes takeWaiting(SerialPort& port);

}  // namespace trovex
