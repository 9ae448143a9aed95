#include "link/windows/port_failure_reason.h"

#include "core/windows/system_message.h"

namespace trovex {

using Reason = PortFailure::Reason;

PortFailure systemMessageFailure(DWORD error) { return PortFailure::systemError(systemMessage(error)); }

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
