// "Load image" on the Qt window: the file dialog and the question as they show.
#include "app/window/main_window.h"
#include "core/code_page.h"
#include "core/shell/executable_folder.h"
#include "firmware/image_writer.h"
#include "tests/app/modal_answers.h"
#include "tests/app/window_controls.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/virtual_bus.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace trovex {
namespace {

// Gives a test the main window on a virtual bus, with a folder of its own that takes both the
// image file and the program's log. Members are built in the order they are declared and destroyed
// in reverse, so fmMain must stay after the folder and the bus it is given.
class ImageLoadWindow : public testing::Test {
protected:
    test::FreshFolder folder{"trovex-app-test"};
    VirtualBus bus;
    qt::TfmMain fmMain{bus.serial, folder.path()};

    // Writes a small valid image and returns its full path. The values come back in the texts the
    // test expects: type 0x31, and major 2 with minor 16 as "2.16".
    std::string writeImageFile(const std::string& name) {
        ImageContent content;
        content.type = 0x31;
        content.versionMajor = 2;
        content.versionMinor = 16;
        // The range from 1 to 0xFFFF is the one the window describes as "All".
        content.serialRanges[0] = {1, 0xFFFF};
        content.textLines = {utf8ToAnsi("Door"), utf8ToAnsi("build 1")};
        content.firmware = {0xAA, 0xBB};
        const std::string path = (folder.path() / name).string();
        test::writeFileBytes(path, writeImage(content));
        return path;
    }
};

TEST_F(ImageLoadWindow, LoadsTheImageChosenInTheDialog) {
    const std::string path = writeImageFile("door.rom");
    QString question;
    // Each answer is set up before the step that brings up its window: the dialog's before the
    // click, the question's before the file is chosen. The checks after the click rely on both
    // having been given by then.
    answerNextModal<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Selecting a file with firmware");
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{"File with firmware (*.rom) (*.ROM *.rom *.BIN *.bin)", "All files (*.*) (*)"}));
        // The dialog opens in the executable's folder and not in the fixture's, so the file is
        // chosen by its full path.
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), executableFolder().string());
        EXPECT_EQ(dialog.defaultSuffix(), "rom");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
        answerNextModal<QMessageBox>([&](QMessageBox& box) {
            // Copied out here and compared only after the click, when the box need no longer
            // exist.
            question = box.text();
            // button() returns null when the box has no Yes. Rejecting the box then lets the test
            // go on to fail at its checks instead of waiting in an open window.
            if (QAbstractButton* yes = box.button(QMessageBox::Yes))
                yes->click();
            else
                box.reject();
        });
        chooseFile(dialog, QString::fromStdString(path));
    });

    findControl<QToolButton>(fmMain, "btLoadImage")->click();

    EXPECT_EQ(question.toStdString(),
              "This file contains the following description\n"
              "Controller type is 0x31. Version firmware 2.16\n"
              "Serial numbers of controllers: All\n"
              "\n"
              "Door\n"
              "build 1\n"
              "\n"
              "Are you sure you want to boot this firmware?");
    EXPECT_EQ(fmMain.windowTitle().toStdString(), "Trovex update V1.7  <door.rom>");
    EXPECT_EQ(findControl<QToolButton>(fmMain, "btLoadImage")->text(), "View info");
    EXPECT_TRUE(findControl<QToolButton>(fmMain, "btProg")->isEnabled());
    // The log view shows the same description as the question, headed by the file's name and
    // without the closing sentence that asks for consent.
    EXPECT_EQ(logViewLines(fmMain),
              (std::vector<std::string>{"File \"door.rom\"", "Controller type is 0x31. Version firmware 2.16",
                                        "Serial numbers of controllers: All", "", "Door", "build 1", ""}));
    // The log file names the image by its full path, where the title and the log view give only
    // "door.rom". The search begins at the separator, so whatever precedes it on the line is left
    // unchecked, while the line must end in CR LF.
    const std::string logFile = test::fileBytes(folder.path() / "TrovexUpdate.log");
    EXPECT_NE(logFile.find(" | Load image \"" + path + "\"\r\n"), std::string::npos) << logFile;
}

}  // namespace
}  // namespace trovex
