#pragma once

#include "core/unique_fd.h"
#include "link/received_input.h"
#include "link/serial_facility.h"

#include <functional>
#include <string>

namespace trovex {

// An open tty held for sole use. Reads and writes never block: received bytes
// collect in a small buffer of our own so the event-byte wait can look only at
// what arrived after it was armed (by the write before it, else when it
// begins), and what the kernel does not take of a write is pushed out during
// later calls and waits.
class LinuxSerialPort final : public SerialPort {
public:
    // `path` names the port in the reasons of its failures; `lowLatencySet` says the
    // low-latency flag was set for us, to be cleared again on close.
    LinuxSerialPort(UniqueFd fd, std::string path, bool lowLatencySet);
    ~LinuxSerialPort() override;

    void setLine(const LineSettings& settings) override;
    void setReadsReturnAtOnce() override;
    void purge(unsigned purgeFlags) override;
    std::size_t bytesWaiting() override;
    void write(const Bytes& bytes) override;
    bool waitForEventByte(int ms) override;
    bool waitForAnyByte(int ms) override;
    Bytes read(std::size_t count) override;

private:
    [[noreturn]] void fail(int error) const;
    void pushPendingOutput();
    // Moves what the kernel has received into the input buffer.
    void takeReceived();
    std::size_t kernelInputCount() const;
    // Where the wait starting now counts from: the write before it, else now.
    void beginWait();
    // Polls until `arrived` holds or `ms` have passed, keeping output moving.
    bool waitUntil(int ms, const std::function<bool()>& arrived);

    UniqueFd fd_;
    std::string path_;
    bool lowLatencySet_;
    ReceivedInput input_;
    Bytes pendingOutput_;
    std::uint8_t eventByte_ = LineSettings{}.eventByte;
};

}  // namespace trovex
