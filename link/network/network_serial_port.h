#pragma once

#include "link/network/com_port_session.h"
#include "link/network/network_address.h"
#include "link/network/tcp_connection.h"
#include "link/received_input.h"
#include "link/serial_facility.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace trovex {

// What the round trip of a facility's last write still owes to a sleep of the facility: a
// wait that starts at a write allows for the round trip, and so does a sleep that follows a
// write with no wait between (the converter probe's).
struct RoundTripDebt {
    int ms = 0;
};

// A serial port behind a server on the network. With Com Port Control the tool sets the line
// and purges through the server; on a raw link the line is the server's, and only the speed it
// is set to is taken. Every wait that starts at a write is lengthened by the link's round trip
// (measured from the server's answers at the open, or named with a raw link), so a device that
// answers in time on the bus is heard in time over the network.
class NetworkSerialPort final : public SerialPort {
public:
    // Input beyond this is lost, as on a line whose receiver is full.
    static constexpr std::size_t kInputLimit = 64 * 1024;
    // How long the server may take to answer the negotiation or a command.
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};

    // With Com Port Control, negotiates it and sets 8N1 without flow control; throws
    // SerialError when the server does not.
    NetworkSerialPort(TcpConnection connection, const NetworkAddress& address, RoundTripDebt& debt);
    // Its session writes into its input where it stands.
    NetworkSerialPort(const NetworkSerialPort&) = delete;
    NetworkSerialPort& operator=(const NetworkSerialPort&) = delete;

    void setLine(const LineSettings& settings) override;
    void setReadsReturnAtOnce() override {}
    void purge(unsigned purgeFlags) override;
    std::size_t bytesWaiting() override;
    void write(const Bytes& bytes) override;
    bool waitForEventByte(int ms) override;
    bool waitForAnyByte(int ms) override;
    Bytes read(std::size_t count) override;

    // The round trip the waits allow for: the longest answer to the line settings at the open
    // (the speed's included), or the one a raw link names.
    int roundTripMs() const { return roundTripMs_; }

private:
    using Clock = TcpConnection::Clock;
    struct Command {
        std::uint8_t code;
        Bytes value;
    };

    // The server's answers to commands sent together: nothing for one not answered in time, and
    // the longest any answer took.
    struct Asked {
        std::vector<std::optional<ComPortSession::Answer>> answers;
        int longestMs = 0;
    };

    // Negotiates Com Port Control, sets 8N1 without flow control and measures the round trip
    // from the answers; DTR and RTS go off too.
    void negotiate();
    Asked ask(const std::vector<Command>& commands);
    void takeReceived();
    // The time the wait starting now allows beyond its own: the round trip, after a write.
    int beginWait();
    bool waitUntil(Clock::time_point deadline, const std::function<bool()>& done);

    TcpConnection connection_;
    RoundTripDebt& debt_;
    std::optional<std::uint32_t> fixedBaud_;  // a raw link's
    ReceivedInput input_;
    std::unique_ptr<ComPortSession> session_;  // with Com Port Control
    int roundTripMs_ = 0;
    std::uint8_t eventByte_ = LineSettings{}.eventByte;
};

}  // namespace trovex
