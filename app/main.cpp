#include "core/shell/log_folder.h"
#include "app/window/file_version.h"
#include "app/window/main_window.h"
#include "app/window/qt_translations.h"
#include "link/linux/linux_serial_facility.h"
#include "link/network/routing_serial_facility.h"
#include "link/tracing_serial.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

int main(int argc, char* argv[]) {
    // Answered before the window's application starts, so it works without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("trovex-update %s\n", trovex::GetFileVersionText().c_str());
        return 0;
    }
    QApplication application(argc, argv);
    QTranslator qtTexts;
    if (trovex::loadQtTexts(qtTexts, QLocale::system())) QApplication::installTranslator(&qtTexts);
    // Where the window's fonts are missing, fonts of nearly their widths stand in.
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("Impact", "Liberation Sans Narrow");
    trovex::LinuxSerialFacility linuxSerial;
    trovex::NetworkSerialFacility networkSerial;
    trovex::RoutingSerialFacility serial(linuxSerial, networkSerial);

    // TROVEX_TRACE=FILE records every frame on the line, for a technician to send.
    std::ofstream traceFile;
    std::optional<trovex::TracingSerialFacility> traced;
    if (const char* tracePath = std::getenv("TROVEX_TRACE"); tracePath != nullptr && *tracePath != '\0') {
        traceFile.open(tracePath);
        if (traceFile)
            traced.emplace(serial, traceFile);
        else
            std::fprintf(stderr, "trovex-update: cannot write the trace to %s\n", tracePath);
    }

    trovex::TfmMain fmMain(traced ? static_cast<trovex::SerialFacility&>(*traced) : serial, trovex::logFolder());
    fmMain.show();
    return QApplication::exec();
}
