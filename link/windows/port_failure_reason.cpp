#include "link/windows/port_failure_reason.h"

#include "core/windows/wide_text.h"

namespace trovex {

using Reason = PortFailure::Reason;

PortFailure systemMessageFailure(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring{};
    LocalFree(text);
    // The system ends its messages with a full stop and CR LF; a log line has neither.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    if (message.empty()) message = L"system error " + std::to_wstring(error);
    return PortFailure::systemError(utf8FromWide(message));
}

namespace {

// Codes that mean the device went away, whichever call meets them.
bool meansDisconnected(DWORD error) {
    switch (error) {
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_NOT_READY:
        case ERROR_GEN_FAILURE:
        case ERROR_BAD_COMMAND:
        case ERROR_OPERATION_ABORTED:
        case ERROR_DEV_NOT_EXIST:
            return true;
        default:
            return false;
    }
}

}  // namespace

PortFailure openFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return {Reason::NoSuchPort};
        // Windows refuses a COM port another handle holds with "access denied".
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return {Reason::HeldElsewhere};
        case ERROR_PRIVILEGE_NOT_HELD:
            return {Reason::NoPermission};
        // What a device that takes no serial settings answers to them.
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_HANDLE:
            return {Reason::NotASerialPort};
        default:
            return meansDisconnected(error) ? PortFailure(Reason::Disconnected) : systemMessageFailure(error);
    }
}

PortFailure ioFailure(DWORD error) {
    // A USB driver answers with "access denied" once its device is unplugged.
    if (error == ERROR_ACCESS_DENIED || meansDisconnected(error)) return {Reason::Disconnected};
    return systemMessageFailure(error);
}

}  // namespace trovex
