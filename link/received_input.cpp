/*
 * Manages the unread bytes and the mark that separates old input from new.
 */
#include "link/received_input.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace trovex {

// Reads and clears the flag together, so one write arms only one wait.
bool ReceivedInput::takeArmedByWrite() { return std::exchange(armedByWrite_, false); }

bool ReceivedInput::eventByteSinceArmed(std::uint8_t eventByte) const {
    return std::find(bytes_.begin() + static_cast<std::ptrdiff_t>(mark_), bytes_.end(), eventByte) != bytes_.end();
}

Bytes ReceivedInput::take(std::size_t count) {
    const auto taken = static_cast<std::ptrdiff_t>(std::min(count, bytes_.size()));
    Bytes bytes(bytes_.begin(), bytes_.begin() + taken);
    bytes_.erase(bytes_.begin(), bytes_.begin() + taken);
    // The mark follows its byte: at 5, taking 3 moves it to 2, and taking 8 stops it at 0.
    mark_ -= std::min(mark_, static_cast<std::size_t>(taken));
    return bytes;
}

void ReceivedInput::discard(std::size_t count) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes_.size())));
    mark_ = 0;
}

}  // namespace trovex
