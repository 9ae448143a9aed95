/*
 * Runs a serial port over a TCP connection, through a ComPortSession for rfc2217 and byte for byte
 * for raw TCP, where session_ stays null. Incoming bytes pass through takeReceived, which feeds
 * the session or the input buffer; waitUntil repeats it until a condition holds or the deadline
 * passes, and the waits, the negotiation and ask are built on that. A write arms the input and
 * notes the round trip as a debt, which the next wait allows for or the facility's next sleep
 * pays.
 */
#include "link/network/network_serial_port.h"

#include "link/network/bounded_input.h"
#include "link/network/telnet_codes.h"

#include <algorithm>
#include <array>

namespace trovex {
namespace {

using namespace com_port;
using Answer = std::optional<ComPortSession::Answer>;

// Reads in a row before a wait looks again: a server that never stops sending holds no wait
// past its deadline.
constexpr int kMostReadsAtOnce = 16;

Bytes bigEndian(std::uint32_t value) {
    // 19200 is 0x4B00 and goes out as 00 00 4B 00.
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::optional<std::uint32_t> fromBigEndian(const Bytes& value) {
    if (value.size() != 4) return std::nullopt;
    return std::uint32_t{value[0]} << 24 | std::uint32_t{value[1]} << 16 | std::uint32_t{value[2]} << 8 | value[3];
}

bool answeredWith(const Answer& answer, const Bytes& value) { return answer && answer->value == value; }

}  // namespace

NetworkSerialPort::NetworkSerialPort(TcpConnection connection, const NetworkAddress& address, RoundTripDebt& debt)
    : connection_(std::move(connection)), debt_(debt) {
    if (address.protocol == NetworkAddress::Protocol::rawTcp) {
        fixedBaud_ = address.fixedBaud;
        roundTripMs_ = address.roundTripMs;
        return;
    }
    // The session appends its data to input_'s buffer by reference, so that buffer must stay in
    // place as long as the session lives.
    session_ = std::make_unique<ComPortSession>(input_.bytes(), kInputLimit);
    negotiate();
}

void NetworkSerialPort::negotiate() {
    using Negotiation = ComPortSession::Negotiation;
    connection_.send(ComPortSession::opening());
    waitUntil(Clock::now() + kAnswerTimeout, [this] { return session_->negotiation() != Negotiation::pending; });
    // A server still silent at the timeout is pending, not agreed, and fails here like one that
    // refused.
    if (session_->negotiation() != Negotiation::agreed) connection_.fail(PortFailure::Reason::NoPortControl);

    const std::vector<Command> line{{kSetDataSize, {kEightDataBits}},
                                    {kSetParity, {kNoParity}},
                                    {kSetStopSize, {kOneStopBit}},
                                    {kSetControl, {kNoFlowControl}}};
    const Asked asked = ask(line);
    for (std::size_t i = 0; i < line.size(); ++i)
        if (!answeredWith(asked.answers[i], line[i].value)) connection_.fail(PortFailure::Reason::NoPortControl);
    roundTripMs_ = asked.longestMs;
    // DTR and RTS off, as on a local port; a server whose line has no modem lines (a
    // pseudo-terminal's) may not answer, and the tool needs neither.
    Bytes modemLines = ComPortSession::command(kSetControl, {kDtrOff});
    const Bytes rtsOff = ComPortSession::command(kSetControl, {kRtsOff});
    modemLines.insert(modemLines.end(), rtsOff.begin(), rtsOff.end());
    connection_.send(modemLines);
}

// Sends all commands in one go and waits for their answers together. The session keeps one answer
// per command code, so a list must not name a code twice; a command unanswered at the timeout has
// an empty entry, which the caller has to check.
NetworkSerialPort::Asked NetworkSerialPort::ask(const std::vector<Command>& commands) {
    Bytes wire;
    for (const Command& command : commands) {
        session_->takeAnswer(command.code);  // an answer from before is not this command's
        const Bytes bytes = ComPortSession::command(command.code, command.value);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    const Clock::time_point sent = Clock::now();
    connection_.send(wire);
    Asked asked{std::vector<Answer>(commands.size())};
    waitUntil(sent + kAnswerTimeout, [&] {
        bool all = true;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            Answer& answer = asked.answers[i];
            // The condition runs on each pass of the wait, so an answer already taken is kept, not
            // overwritten by an empty one.
            if (!answer && (answer = session_->takeAnswer(commands[i].code))) {
                // Rounded up, so that 40.2 ms counts as 41 and the allowance is not cut short.
                const auto took = std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - sent);
                asked.longestMs = std::max(asked.longestMs, static_cast<int>(took.count()));
            }
            all = all && answer;
        }
        return all;
    });
    return asked;
}

void NetworkSerialPort::setLine(const LineSettings& settings) {
    const PortFailure refused = PortFailure::speedNotTaken(settings.baud);
    // RFC 2217 reads a baud rate of 0 as a question for the current speed, so it must not be sent
    // as a setting.
    if (settings.baud == 0) connection_.fail(refused);
    if (fixedBaud_) {
        if (settings.baud != *fixedBaud_) connection_.fail(refused);
    } else {
        const Asked asked = ask({{kSetBaudRate, bigEndian(settings.baud)}});
        const Answer& answer = asked.answers.front();
        if (!answer || fromBigEndian(answer->value) != settings.baud) connection_.fail(refused);
        roundTripMs_ = std::max(roundTripMs_, asked.longestMs);
    }
    eventByte_ = settings.eventByte;
}

void NetworkSerialPort::purge(unsigned purgeFlags) {
    const bool receive = purgeFlags & (PurgeRxAbort | PurgeRxClear);
    const bool transmit = purgeFlags & (PurgeTxAbort | PurgeTxClear);
    if (!receive && !transmit) return;
    takeReceived();
    // What came before the server purged is gone; what came after is new.
    std::size_t stale = input_.size();
    if (session_) {
        const std::uint8_t what = receive && transmit ? kPurgeBoth : receive ? kPurgeReceive : kPurgeTransmit;
        const Answer answer = ask({{kPurgeData, {what}}}).answers.front();
        if (!answeredWith(answer, {what})) connection_.fail(PortFailure::Reason::NoPortControl);
        // With 30 bytes waiting, 12 more before the answer and 5 after it, inputBefore is 42:
        // those go and the 5 stay. This line relies on fail not returning, as the answer may be
        // empty.
        stale = answer->inputBefore;
    }
    if (!receive) return;
    input_.discard(stale);
}

std::size_t NetworkSerialPort::bytesWaiting() {
    connection_.flush();
    takeReceived();
    return input_.size();
}

void NetworkSerialPort::write(const Bytes& bytes) {
    // What has arrived by now is read before arming, so that it does not pass for a reply to this
    // write.
    takeReceived();
    input_.armAtWrite();
    // Set, not added: writes in a row owe one round trip together.
    debt_.ms = roundTripMs_;
    connection_.send(session_ ? ComPortSession::escaped(bytes) : bytes);
}

bool NetworkSerialPort::waitForEventByte(int ms) {
    const int allowance = beginWait();
    // For a wait of 100 ms right after a write, with a round trip of 40 ms, the deadline is 140 ms
    // away; a negative ms counts as 0.
    return waitUntil(Clock::now() + std::chrono::milliseconds(std::max(ms, 0) + allowance), [this] {
        return input_.eventByteSinceArmed(eventByte_);
    });
}

bool NetworkSerialPort::waitForAnyByte(int ms) {
    const int allowance = beginWait();
    return waitUntil(Clock::now() + std::chrono::milliseconds(std::max(ms, 0) + allowance),
                     [this] { return input_.anySinceArmed(); });
}

Bytes NetworkSerialPort::read(std::size_t count) {
    connection_.flush();
    takeReceived();
    return input_.take(count);
}

// A wait after a write keeps the mark the write set, so a reply that arrived in between still
// counts; any other wait marks the input afresh and sees only what comes from then on.
int NetworkSerialPort::beginWait() {
    const bool afterWrite = input_.takeArmedByWrite();
    if (!afterWrite) {
        takeReceived();
        input_.arm();
    }
    debt_.ms = 0;
    return afterWrite ? roundTripMs_ : 0;
}

void NetworkSerialPort::takeReceived() {
    std::array<std::uint8_t, 4096> chunk;
    for (int reads = 0; reads < kMostReadsAtOnce; ++reads) {
        const std::size_t got = connection_.receive(chunk.data(), chunk.size());
        if (session_) {
            if (!session_->receive(chunk.data(), got)) connection_.fail(PortFailure::Reason::TelnetBoundBroken);
        } else {
            appendWithin(input_.bytes(), kInputLimit, chunk.data(), got);
        }
        if (got < chunk.size()) break;
    }
    if (!session_) return;
    const Bytes replies = session_->takeReplies();
    if (!replies.empty()) connection_.send(replies);
}

bool NetworkSerialPort::waitUntil(Clock::time_point deadline, const std::function<bool()>& done) {
    if (session_) session_->newWait();
    for (;;) {
        connection_.flush();
        takeReceived();
        // Checked before the deadline, so a byte that has already come counts even when no time is
        // left, and a wait of 0 ms still looks once.
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        connection_.waitForInput(deadline);
    }
}

}  // namespace trovex
