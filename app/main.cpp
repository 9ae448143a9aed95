#include "app/shell/executable_folder.h"
#include "app/window/main_window.h"
#include "app/window/qt_translations.h"
#include "link/linux/linux_serial_facility.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTranslator qtTexts;
    if (trovex::loadQtTexts(qtTexts, QLocale::system())) QApplication::installTranslator(&qtTexts);
    // Where the window's fonts are missing, fonts of nearly their widths stand in.
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("Impact", "Liberation Sans Narrow");
    trovex::LinuxSerialFacility serial;
    trovex::TfmMain fmMain(serial, trovex::executableFolder());
    fmMain.show();
    return QApplication::exec();
}
