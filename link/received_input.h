#pragma once

#include "core/bytes.h"

#include <cstddef>
#include <cstdint>

namespace trovex {

// What a port has received and not yet read, and where the armed reply wait starts looking in
// it. A device may answer before the wait that follows a write begins, so that wait counts from
// the write; a wait with no write before it counts from when it begins.
class ReceivedInput {
public:
    // Where the port puts what it receives.
    Bytes& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    // Arms the next wait at what has been received so far; the port takes what is waiting first.
    void arm() { mark_ = bytes_.size(); }
    void armAtWrite() {
        arm();
        armedByWrite_ = true;
    }
    // At the start of a wait: whether a write armed it, and so the wait must not be armed again.
    bool takeArmedByWrite();

    bool eventByteSinceArmed(std::uint8_t eventByte) const;
    bool anySinceArmed() const { return bytes_.size() > mark_; }

    // Up to `count` of the oldest bytes.
    Bytes take(std::size_t count);
    // A purge: the oldest `count` bytes (all, by default) are gone, and what stays is new.
    void discard(std::size_t count = SIZE_MAX);

private:
    Bytes bytes_;
    std::size_t mark_ = 0;
    bool armedByWrite_ = false;
};

}  // namespace trovex
