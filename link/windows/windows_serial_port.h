#pragma once

#include "core/windows/unique_handle.h"
#include "link/received_input.h"
#include "link/serial_facility.h"

#include <windows.h>

#include <functional>
#include <string>

namespace trovex {

// An open COM port held for sole use, driven with overlapped I/O. Received bytes collect in a
// buffer of our own, so the event-byte wait looks only at what arrived after it was armed (by
// the write before it, else when it begins) and finds the event byte itself: many drivers, and
// Wine, never signal it. A write is queued and completes while the port goes on.
class WindowsSerialPort final : public SerialPort {
public:
    // `name` names the port in the reasons of its failures.
    WindowsSerialPort(UniqueHandle port, std::string name);
    ~WindowsSerialPort() override;

    void setLine(const LineSettings& settings) override;
    void setReadsReturnAtOnce() override;
    void purge(unsigned purgeFlags) override;
    std::size_t bytesWaiting() override;
    void write(const Bytes& bytes) override;
    bool waitForEventByte(int ms) override;
    bool waitForAnyByte(int ms) override;
    Bytes read(std::size_t count) override;

private:
    // One overlapped request in flight, with the event that signals its end.
    struct Pending {
        OVERLAPPED overlapped{};
        UniqueHandle done;
        bool inFlight = false;
    };

    [[noreturn]] void fail(PortFailure failure) const;
    [[noreturn]] void failIo(DWORD error) const;
    // The bytes the driver holds, with the line's errors cleared.
    std::size_t driverInputCount();
    // Moves what the driver has received into the input buffer.
    void takeReceived();
    // Collects the queued write once it is done; with `block`, waits for it.
    void finishWrite(bool block);
    // Where the wait starting now counts from: the write before it, else now.
    void beginWait();
    // Waits until `arrived` holds or `ms` have passed.
    bool waitUntil(int ms, const std::function<bool()>& arrived);
    // Sleeps until a byte comes or `ms` pass, through the driver's receive event.
    void sleepUntilReceived(DWORD ms);

    UniqueHandle port_;
    std::string name_;
    ReceivedInput input_;
    std::uint8_t eventByte_ = LineSettings{}.eventByte;
    Bytes writing_;  // the queued write's bytes, kept until it is done
    Pending write_;
    Pending receive_;
    Pending read_;
    DWORD receivedEvents_ = 0;  // where the receive wait puts what happened
};

}  // namespace trovex
