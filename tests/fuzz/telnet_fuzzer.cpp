// Feeds an arbitrary server stream to the RFC 2217 session, once whole and once cut into
// pieces whose length the first byte gives: both must come to the same data, replies,
// negotiation and answers, and nothing may outgrow its bound.
#include "link/network/com_port_session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::size_t kInputLimit = 512;
constexpr std::uint8_t kCommands = 16;

struct Read {
    trovex::Bytes input;
    trovex::ComPortSession session{input, kInputLimit};
    bool intact = true;
};

bool sameAnswer(const std::optional<trovex::ComPortSession::Answer>& a,
                const std::optional<trovex::ComPortSession::Answer>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->value == b->value && a->inputBefore == b->inputBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pieceLength = data[0] % 17 + 1;
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;

    Read whole;
    whole.intact = whole.session.receive(stream, length);
    Read pieces;
    for (std::size_t at = 0; at < length; at += pieceLength)
        pieces.intact = pieces.session.receive(stream + at, std::min(pieceLength, length - at)) && pieces.intact;

    if (whole.intact != pieces.intact || whole.input != pieces.input) std::abort();
    if (whole.session.negotiation() != pieces.session.negotiation()) std::abort();
    const trovex::Bytes replies = whole.session.takeReplies();
    if (replies != pieces.session.takeReplies()) std::abort();
    for (std::uint8_t command = 0; command < kCommands; ++command)
        if (!sameAnswer(whole.session.takeAnswer(command), pieces.session.takeAnswer(command))) std::abort();

    // Bounded whatever came: the data kept, the replies owed, and data never longer than the stream.
    if (whole.input.size() > std::min(kInputLimit, length)) std::abort();
    if (replies.size() > 3 * trovex::ComPortSession::kMostReplies) std::abort();
    return 0;
}
