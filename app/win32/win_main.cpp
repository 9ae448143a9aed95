// trovex-update.exe: the service tool's window on Windows.
#include "app/win32/main_window.h"
#include "core/shell/log_folder.h"
#include "link/network/routing_serial_facility.h"
#include "link/tracing_serial.h"
#include "link/windows/windows_serial_facility.h"

#include <commctrl.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// TROVEX_TRACE=FILE records every frame on the line, for a technician to send; empty when unset.
std::filesystem::path tracePath() {
    const wchar_t* path = _wgetenv(L"TROVEX_TRACE");
    return path == nullptr ? std::filesystem::path{} : std::filesystem::path(path);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    trovex::WindowsSerialFacility windowsSerial;
    trovex::NetworkSerialFacility networkSerial;
    trovex::RoutingSerialFacility serial(windowsSerial, networkSerial);
    std::ofstream traceFile;
    std::optional<trovex::TracingSerialFacility> traced;
    if (const std::filesystem::path trace = tracePath(); !trace.empty()) {
        traceFile.open(trace);
        // A window has no console to say so: without the file the line goes untraced.
        if (traceFile) traced.emplace(serial, traceFile);
    }

    trovex::win32::TfmMain fmMain(traced ? static_cast<trovex::SerialFacility&>(*traced) : serial, trovex::logFolder());
    fmMain.show(show);
    return fmMain.runMessageLoop();
}
