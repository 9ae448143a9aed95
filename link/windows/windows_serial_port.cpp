#include "link/windows/windows_serial_port.h"

#include "link/line_speed.h"
#include "link/windows/port_failure_reason.h"

#include <algorithm>
#include <chrono>

namespace trovex {
namespace {

// How long a receive wait may take to end once it is told to, before it is cancelled.
constexpr DWORD kEndWaitMs = 1000;

UniqueHandle manualResetEvent() { return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

// Fresh for the next request on it.
OVERLAPPED& restart(OVERLAPPED& overlapped, const UniqueHandle& done) {
    ResetEvent(done.get());
    overlapped = OVERLAPPED{};
    overlapped.hEvent = done.get();
    return overlapped;
}

// Binary 8N1 without flow control of any kind, DTR and RTS off, nothing replaced or dropped,
// and errors do not stop the line.
void makeRawLine(DCB& line, std::uint32_t baud) {
    line.BaudRate = baud;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDtrControl = DTR_CONTROL_DISABLE;
    line.fDsrSensitivity = FALSE;
    line.fTXContinueOnXoff = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fRtsControl = RTS_CONTROL_DISABLE;
    line.fAbortOnError = FALSE;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.ErrorChar = 0;
}

}  // namespace

WindowsSerialPort::WindowsSerialPort(UniqueHandle port, std::string name)
    : port_(std::move(port)), name_(std::move(name)) {
    write_.done = manualResetEvent();
    receive_.done = manualResetEvent();
    read_.done = manualResetEvent();
    if (!write_.done.valid() || !receive_.done.valid() || !read_.done.valid()) fail(openFailure(GetLastError()));
    if (!SetCommMask(port_.get(), EV_RXCHAR)) fail(openFailure(GetLastError()));
}

WindowsSerialPort::~WindowsSerialPort() {
    DWORD ignored = 0;
    if (receive_.inFlight) {
        // A new mask ends the wait at once; a driver that does not loses it to the cancel.
        if (!SetCommMask(port_.get(), EV_RXCHAR) ||
            WaitForSingleObject(receive_.done.get(), kEndWaitMs) != WAIT_OBJECT_0)
            CancelIoEx(port_.get(), &receive_.overlapped);
        GetOverlappedResult(port_.get(), &receive_.overlapped, &ignored, TRUE);
    }
    if (write_.inFlight) {
        CancelIoEx(port_.get(), &write_.overlapped);
        GetOverlappedResult(port_.get(), &write_.overlapped, &ignored, TRUE);
    }
}

void WindowsSerialPort::fail(PortFailure failure) const { throw SerialError(name_, std::move(failure)); }

void WindowsSerialPort::failIo(DWORD error) const { fail(ioFailure(error)); }

void WindowsSerialPort::setLine(const LineSettings& settings) {
    const PortFailure speedNotTaken = PortFailure::speedNotTaken(settings.baud);
    if (settings.baud == 0) fail(speedNotTaken);
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(port_.get(), &line)) fail(openFailure(GetLastError()));
    makeRawLine(line, settings.baud);
    if (!SetCommState(port_.get(), &line)) {
        // Drivers refuse a speed they cannot make as a bad parameter.
        const DWORD error = GetLastError();
        fail(error == ERROR_INVALID_PARAMETER ? speedNotTaken : openFailure(error));
    }
    DCB readback{};
    readback.DCBlength = sizeof readback;
    if (!GetCommState(port_.get(), &readback)) fail(openFailure(GetLastError()));
    if (!speedTaken(settings.baud, readback.BaudRate)) fail(speedNotTaken);
    eventByte_ = settings.eventByte;
}

void WindowsSerialPort::setReadsReturnAtOnce() {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(port_.get(), &timeouts)) fail(openFailure(GetLastError()));
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(port_.get(), &timeouts)) fail(openFailure(GetLastError()));
}

void WindowsSerialPort::purge(unsigned purgeFlags) {
    if (purgeFlags & (PurgeRxAbort | PurgeRxClear)) {
        if (!PurgeComm(port_.get(), PURGE_RXABORT | PURGE_RXCLEAR)) failIo(GetLastError());
        input_.discard();
    }
    if (purgeFlags & (PurgeTxAbort | PurgeTxClear)) {
        if (!PurgeComm(port_.get(), PURGE_TXABORT | PURGE_TXCLEAR)) failIo(GetLastError());
        // The queued write ends aborted, as asked.
        if (write_.inFlight) {
            DWORD ignored = 0;
            GetOverlappedResult(port_.get(), &write_.overlapped, &ignored, TRUE);
            write_.inFlight = false;
        }
        writing_.clear();
    }
}

std::size_t WindowsSerialPort::bytesWaiting() {
    finishWrite(false);
    return input_.size() + driverInputCount();
}

void WindowsSerialPort::write(const Bytes& bytes) {
    // A device may answer before the wait that follows this write begins: the wait counts from here.
    takeReceived();
    input_.armAtWrite();
    finishWrite(true);  // one write in flight at a time
    writing_ = bytes;
    OVERLAPPED& overlapped = restart(write_.overlapped, write_.done);
    if (WriteFile(port_.get(), writing_.data(), static_cast<DWORD>(writing_.size()), nullptr, &overlapped)) {
        writing_.clear();
        return;
    }
    if (GetLastError() != ERROR_IO_PENDING) failIo(GetLastError());
    write_.inFlight = true;
}

bool WindowsSerialPort::waitForEventByte(int ms) {
    beginWait();
    return waitUntil(ms, [&] {
        return input_.eventByteSinceArmed(eventByte_);
    });
}

bool WindowsSerialPort::waitForAnyByte(int ms) {
    beginWait();
    return waitUntil(ms, [&] { return input_.anySinceArmed(); });
}

Bytes WindowsSerialPort::read(std::size_t count) {
    finishWrite(false);
    takeReceived();
    return input_.take(count);
}

std::size_t WindowsSerialPort::driverInputCount() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port_.get(), &errors, &status)) failIo(GetLastError());
    return status.cbInQue;
}

void WindowsSerialPort::takeReceived() {
    const std::size_t waiting = driverInputCount();
    if (waiting == 0) return;
    Bytes chunk(waiting);
    // With ReadIntervalTimeout at MAXDWORD and no totals the read ends at once with what is there.
    OVERLAPPED& overlapped = restart(read_.overlapped, read_.done);
    DWORD got = 0;
    if (!ReadFile(port_.get(), chunk.data(), static_cast<DWORD>(chunk.size()), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        failIo(GetLastError());
    if (!GetOverlappedResult(port_.get(), &overlapped, &got, TRUE)) failIo(GetLastError());
    input_.bytes().insert(input_.bytes().end(), chunk.begin(), chunk.begin() + got);
}

void WindowsSerialPort::finishWrite(bool block) {
    if (!write_.inFlight) return;
    DWORD sent = 0;
    if (GetOverlappedResult(port_.get(), &write_.overlapped, &sent, block ? TRUE : FALSE)) {
        write_.inFlight = false;
        writing_.clear();
        return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    write_.inFlight = false;
    writing_.clear();
    failIo(error);
}

void WindowsSerialPort::beginWait() {
    if (input_.takeArmedByWrite()) return;
    takeReceived();
    input_.arm();
}

bool WindowsSerialPort::waitUntil(int ms, const std::function<bool()>& arrived) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(std::max(ms, 0));
    for (;;) {
        finishWrite(false);
        takeReceived();
        if (arrived()) return true;
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        sleepUntilReceived(static_cast<DWORD>(left.count()));
    }
}

void WindowsSerialPort::sleepUntilReceived(DWORD ms) {
    if (!receive_.inFlight) {
        OVERLAPPED& overlapped = restart(receive_.overlapped, receive_.done);
        receivedEvents_ = 0;
        if (WaitCommEvent(port_.get(), &receivedEvents_, &overlapped)) return;
        if (GetLastError() != ERROR_IO_PENDING) failIo(GetLastError());
        receive_.inFlight = true;
        // A byte that came after the last look and before the wait began may not signal it.
        if (driverInputCount() > 0) return;
    }
    // A wait the deadline ends stays in flight for the next one.
    if (WaitForSingleObject(receive_.done.get(), ms) != WAIT_OBJECT_0) return;
    DWORD ignored = 0;
    if (GetOverlappedResult(port_.get(), &receive_.overlapped, &ignored, FALSE)) {
        receive_.inFlight = false;
        return;
    }
    const DWORD error = GetLastError();
    // Wine signals the event a moment before it records the result: the wait is still in
    // flight, and the event, left set, brings the next look at once.
    if (error == ERROR_IO_INCOMPLETE) return;
    receive_.inFlight = false;
    failIo(error);
}

}  // namespace trovex
