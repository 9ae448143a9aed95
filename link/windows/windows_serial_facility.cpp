#include "link/windows/windows_serial_facility.h"

#include "core/windows/unique_handle.h"
#include "core/windows/wide_text.h"
#include "link/windows/port_candidates.h"
#include "link/windows/port_failure_reason.h"
#include "link/windows/windows_serial_port.h"

#include <windows.h>

#include <thread>

namespace trovex {
namespace {

// COM10 and above open only through the device namespace; a name that is a device path already
// stays as it is.
std::wstring devicePath(const std::string& portName) {
    const std::wstring name = wideFromUtf8(portName);
    return name.starts_with(L"\\\\") ? name : L"\\\\.\\" + name;
}

}  // namespace

WindowsSerialFacility::WindowsSerialFacility() : WindowsSerialFacility(comPortCandidates) {}

WindowsSerialFacility::WindowsSerialFacility(PortLister ports) : ports_(std::move(ports)) {}

std::unique_ptr<SerialPort> WindowsSerialFacility::open(const std::string& portName) {
    UniqueHandle handle(CreateFileW(devicePath(portName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();  // read before the throw allocates
        throw SerialError(portName, openFailure(error));
    }
    // Any file opens by name; only a communications device has a line to set.
    if (GetFileType(handle.get()) != FILE_TYPE_CHAR) throw SerialError(portName, PortFailure::Reason::NotASerialPort);
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(handle.get(), &line)) {
        const DWORD error = GetLastError();
        throw SerialError(portName, openFailure(error));
    }
    return std::make_unique<WindowsSerialPort>(std::move(handle), portName);
}

void WindowsSerialFacility::sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SerialFacility::Clock::time_point WindowsSerialFacility::now() const { return Clock::now(); }

std::vector<PortCandidate> WindowsSerialFacility::portCandidates() { return ports_(); }

}  // namespace trovex
