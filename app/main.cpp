/*
 * Starts the Qt window program: it answers the two text-only options, prepares the application's
 * texts and fonts, builds the chain of serial facilities and hands it to the window. Linux and
 * network facilities sit behind a routing one, which a tracing one wraps when the environment asks
 * for it. All of these are locals of main, so they exist for as long as the event loop runs.
 */
#include "app/window/main_window.h"
#include "app/window/qt_translations.h"
#include "core/shell/log_folder.h"
#include "core/shell/program_version.h"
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

namespace {

constexpr const char* kHelp =
    "Usage: trovex-update [--help | --version]\n"
    "The window of the service tool for Trovex door controllers on a serial bus, reached through a\n"
    "K640-Torvo USB-serial converter: it finds the converters, queries a controller by network\n"
    "address or serial number, gives it a new address, opens its door, searches the bus for every\n"
    "controller and updates a controller's firmware. trovex does the same from a terminal.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and the licence, and exit\n"
    "Qt's own options, such as -platform NAME, are taken as well.\n"
    "\n"
    "Environment:\n"
    "  TROVEX_TRACE=FILE  record every frame on the serial line in FILE, for a technician to send\n"
    "\n"
    "Files:\n"
    "  TrovexUpdate.log  the log, while \"Write Log Info\" is ticked: beside the executable when its\n"
    "                    folder is writable, else in $XDG_DATA_HOME/trovex or ~/.local/share/trovex\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the window's application starts, so they work without a display.
    const std::string_view onlyArgument = argc == 2 ? argv[1] : "";
    // Matched only when it is the sole argument; with further arguments the program goes on to
    // open the window.
    if (onlyArgument == "--version") {
        std::printf("%s\n", trovex::versionText("trovex-update").c_str());
        return 0;
    }
    if (onlyArgument == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Qt takes its own options out of argc and argv here. The application object has to exist
    // before any widget is created.
    QApplication application(argc, argv);
    // Wayland's task bars find the icon through the desktop entry, X11's through the window's own.
    QGuiApplication::setDesktopFileName("trovex-update");
    // Installing a translator does not pass ownership to Qt, so it is kept here until the event
    // loop has ended.
    QTranslator qtTexts;
    if (trovex::qt::loadQtTexts(qtTexts, QLocale::system())) QApplication::installTranslator(&qtTexts);
    // Where the window's fonts are missing, fonts of nearly their widths stand in.
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("Impact", "Liberation Sans Narrow");
    // Locals are destroyed in reverse order: the window goes first, then the tracing layer, then
    // the router, and last the two facilities given to it.
    trovex::LinuxSerialFacility linuxSerial;
    trovex::NetworkSerialFacility networkSerial;
    trovex::RoutingSerialFacility serial(linuxSerial, networkSerial);

    // TROVEX_TRACE=FILE records every frame on the line, for a technician to send.
    std::ofstream traceFile;
    // Declared after the stream it writes to, so it is gone before the file closes.
    std::optional<trovex::TracingSerialFacility> traced;
    // An empty variable counts as unset, so TROVEX_TRACE= starts without a trace.
    if (const char* tracePath = std::getenv("TROVEX_TRACE"); tracePath != nullptr && *tracePath != '\0') {
        traceFile.open(tracePath);
        // Opening empties an existing file. If it fails, the program says so on stderr and runs on
        // untraced.
        if (traceFile)
            traced.emplace(serial, traceFile);
        else
            std::fprintf(stderr, "trovex-update: cannot write the trace to %s\n", tracePath);
    }

    // The two choices have different types; the cast gives the conditional their common base, so
    // it yields a reference and not a copy.
    trovex::qt::TfmMain fmMain(traced ? static_cast<trovex::SerialFacility&>(*traced) : serial, trovex::logFolder());
    fmMain.show();
    return QApplication::exec();
}
