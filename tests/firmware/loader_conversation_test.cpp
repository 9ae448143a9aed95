// The loader conversation on its own: each reply in, the update's next actions out.
#include "firmware/loader_conversation.h"

#include "tests/firmware/firmware_image.h"
#include "tests/support/recording_operator.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace trovex {
namespace {

using ::testing::ElementsAre;
using Turn = std::vector<std::string>;

// Appears low byte first in the headers below, as 34 12, and in decimal in the log file line:
// 0x1234 = 4660.
constexpr std::uint16_t kSerialNo = 0x1234;
const Bytes kFileName{'d', 'o', 'o', 'r', '.', 'r', 'o', 'm'};

// Each byte brings its own leading space, so the text can follow a word directly: {0x20, 0x34}
// gives " 20 34", and "send" + hex reads "send 20 34". No bytes give an empty text.
std::string hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // Exactly enough for a space, two digits and the terminating null.
        char digits[4];
        std::snprintf(digits, sizeof digits, " %02X", byte);
        text += digits;
    }
    return text;
}

// An action as a line of text, in the catalogue's English: the table reads them, a failure shows them.
struct Describe {
    std::string operator()(const loader_action::Send& send) const { return "send" + hex(send.payload); }
    std::string operator()(const loader_action::Pause& pause) const { return "pause " + std::to_string(pause.ms); }
    std::string operator()(const loader_action::AddLine& line) const { return "line " + op.text(line.text); }
    std::string operator()(const loader_action::LogFileLine& line) const {
        return "log file " + op.text(line.text) + std::to_string(line.number);
    }
    std::string operator()(const Progress& progress) const {
        return std::string("progress ") + (progress.complete ? "complete " : "") + std::to_string(progress.done) +
               " of " + std::to_string(progress.total);
    }
    // Only a reported end carries a status worth showing; the other kinds read the same whatever
    // endStatus holds.
    std::string operator()(const loader_action::End& end) const {
        switch (end.kind) {
            case loader_action::End::Kind::reported:
                return "end reported " + std::to_string(end.endStatus);
            case loader_action::End::Kind::silent:
                return "end silent";
            case loader_action::End::Kind::stopped:
                return "end stopped";
            case loader_action::End::Kind::beyondPayload:
                return "end beyond the payload";
        }
        // Reached only when kind holds none of the enumerators; such a value then shows up as a
        // mismatch in the table.
        return "end of no kind";
    }
    RecordingOperator op;
};

// Keeps the order of the actions, so comparing two turns also checks which action comes first.
Turn described(const LoaderActions& actions) {
    const Describe describe;
    Turn turn;
    // The visit picks the overload by the action's type. A new alternative in LoaderAction needs
    // its own overload in Describe, or this no longer compiles.
    for (const LoaderAction& action : actions) turn.push_back(std::visit(describe, action));
    return turn;
}

// A loader reply: the header it echoes, then `tail`.
Bytes message(std::initializer_list<std::uint8_t> tail) {
    // The serial number stands in the middle of the header, low byte first, and must agree with
    // kSerialNo.
    Bytes reply{0x20, 0x34, 0x12, 0xFE};
    reply.insert(reply.end(), tail);
    return reply;
}
// A block request is nine bytes: the header, 0x01, the offset in three bytes with the lowest
// first, and the count. An offset above 0xFFFFFF would lose its top byte here.
Bytes block(std::uint32_t offset, std::uint8_t count) {
    return message({0x01, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                    static_cast<std::uint8_t>(offset >> 16), count});
}
// The request comes by value, so the caller's bytes stay as they were and a temporary can be
// passed straight in.
Bytes followedBy(Bytes request, std::span<const std::uint8_t> data) {
    request.insert(request.end(), data.begin(), data.end());
    return request;
}
std::string sent(const Bytes& payload) { return "send" + hex(payload); }

const Bytes kPayload = imagePayload(8);
// A view into kPayload, not a copy. from + count must not pass 8, since subspan does not check its
// range.
std::span<const std::uint8_t> payload(std::size_t from, std::size_t count) {
    return std::span(kPayload).subspan(from, count);
}
const std::string kNext = sent({0x20, 0x34, 0x12, 0xFE, 'N', 'E', 'X', 'T'});
// In the turns below this line follows the NEXT it belongs to, while the boot notice's line comes
// before its NEXT. The order is part of what the table checks.
const std::string kSynchronization = "line Synchronization";

struct LoaderConversationTurns : ::testing::Test {
    // Must stay declared before the conversation, which is constructed from it: members are
    // initialised in the order of their declaration.
    LoadedImage image = loadedImage(kPayload, "/images/door.rom");
    LoaderConversation conversation{kSerialNo, image, kFileName};
};

TEST_F(LoaderConversationTurns, OpenWithProgThenTheLogFileLine) {
    EXPECT_THAT(described(conversation.start()), ElementsAre(sent({0x20, 0x34, 0x12, 0xFE, 'P', 'R', 'O', 'G'}),
                                                             "log file Upload firmware to S/N=4660"));
}

// All cases go through one conversation, one after another and without start(). So the table also
// shows that an answer does not depend on the replies before it: blocks are still served after a
// turn that ended the update.
TEST_F(LoaderConversationTurns, AnswerEachReplyOfTheLoader) {
    using Status = ExchangeResult::Status;
    struct Case {
        const char* name;
        ExchangeResult reply;
        // Changes the turn only where the reply is unusable: that ends as stopped instead of
        // asking for NEXT. Silence ends as silent either way, and a good block is still served.
        bool stopRequested;
        Turn turn;
    };
    // The payload has 8 bytes, so a block fits when offset + count <= 8: 3 + 5 = 8 is served, 4 +
    // 5 = 9 ends the update, and 8 + 0 is served with no data. At the highest offset 0xFFFFFF +
    // 255 = 0x10000FE, which no longer fits in the three offset bytes; a sum cut to that width
    // would wrongly look small.
    const Case cases[] = {
        {"boot notice",
         {Status::Answered, message({'B', 'O', 'O', 'T'})},
         false,
         {"line The device has started the process of updating", kNext}},
        {"first block",
         {Status::Answered, block(0, 5)},
         false,
         {"progress 0 of 8", sent(followedBy(block(0, 5), payload(0, 5)))}},
        {"block ending at the payload's end",
         {Status::Answered, block(3, 5)},
         false,
         {"progress 3 of 8", sent(followedBy(block(3, 5), payload(3, 5)))}},
        {"empty block at the payload's end",
         {Status::Answered, block(8, 0)},
         false,
         {"progress 8 of 8", sent(block(8, 0))}},
        {"block reaching one beyond", {Status::Answered, block(4, 5)}, false, {"end beyond the payload"}},
        {"block at the highest offset", {Status::Answered, block(0xFFFFFF, 255)}, false, {"end beyond the payload"}},
        {"block with bytes after its count",
         {Status::Answered, followedBy(block(0, 1), Bytes{0xEE, 0xEF})},
         false,
         {"progress 0 of 8", sent(followedBy(block(0, 1), payload(0, 1)))}},
        {"name request",
         {Status::Answered, message({0x02})},
         false,
         {"progress complete 8 of 8", sent(followedBy(message({0x02}), kFileName))}},
        {"wait request", {Status::Answered, message({0x80})}, false, {"pause 120", kNext}},
        {"success", {Status::Answered, message({0xFF, 0})}, false, {"end reported 0"}},
        {"not for this device", {Status::Answered, message({0xFF, 1})}, false, {"end reported 1"}},
        {"data corrupted", {Status::Answered, message({0xFF, 11})}, false, {"end reported 11"}},
        {"unknown error", {Status::Answered, message({0xFF, 200})}, false, {"end reported 200"}},
        {"silence", {Status::TimedOut, {}}, false, {"end silent"}},
        {"silence with a stop asked for", {Status::TimedOut, {}}, true, {"end silent"}},
        {"nothing usable", {Status::Answered, {}}, false, {kNext, kSynchronization}},
        {"four bytes", {Status::Answered, message({})}, false, {kNext, kSynchronization}},
        {"block request without its count",
         {Status::Answered, message({0x01, 0, 0, 0})},
         false,
         {kNext, kSynchronization}},
        {"end report without its status", {Status::Answered, message({0xFF})}, false, {kNext, kSynchronization}},
        {"unknown request", {Status::Answered, message({0x33, 0, 0, 0, 1})}, false, {kNext, kSynchronization}},
        {"nothing usable with a stop asked for", {Status::Answered, {}}, true, {"end stopped"}},
        {"block with a stop asked for",
         {Status::Answered, block(0, 1)},
         true,
         {"progress 0 of 8", sent(followedBy(block(0, 1), payload(0, 1)))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch does not stop the loop, so one run shows every case that differs.
        EXPECT_EQ(described(conversation.answer(c.reply, c.stopRequested)), c.turn);
    }
}

}  // namespace
}  // namespace trovex
