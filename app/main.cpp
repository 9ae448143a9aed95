#include "app/shell/log_file.h"
#include "app/window/main_window.h"
#include "link/linux/linux_serial_facility.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    trovex::LinuxSerialFacility serial;
    trovex::TfmMain fmMain(serial, trovex::executableFolder());
    fmMain.show();
    return QApplication::exec();
}
