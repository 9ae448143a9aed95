#include "app/shell/executable_folder.h"
#include "app/window/main_window.h"
#include "link/linux/linux_serial_facility.h"
#include "link/tracing_serial.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Where the window's fonts are missing, fonts of nearly their widths stand in.
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("Impact", "Liberation Sans Narrow");
    trovex::LinuxSerialFacility linuxSerial;

    // TROVEX_TRACE=FILE records every frame on the line, for a technician to send.
    std::ofstream traceFile;
    std::optional<trovex::TracingSerialFacility> traced;
    if (const char* tracePath = std::getenv("TROVEX_TRACE"); tracePath != nullptr && *tracePath != '\0') {
        traceFile.open(tracePath);
        if (traceFile)
            traced.emplace(linuxSerial, traceFile);
        else
            std::fprintf(stderr, "trovex-update: cannot write the trace to %s\n", tracePath);
    }

    trovex::TfmMain fmMain(traced ? static_cast<trovex::SerialFacility&>(*traced) : linuxSerial,
                           trovex::executableFolder());
    fmMain.show();
    return QApplication::exec();
}
