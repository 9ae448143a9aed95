#pragma once

#include "app/window/main_window.h"
#include "core/bytes.h"
#include "firmware/image_writer.h"
#include "tests/app/modal_answers.h"
#include "tests/app/window_controls.h"
#include "tests/support/file_bytes.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace trovex {

// Writes an image of firmware 2.16 for type 0x3C whose payload is `payload` (its last four
// bytes its length, as the writer adds them) and loads it as the operator does: "Load image",
// the file chosen in the dialog, "Yes" to the question.
inline void loadImageThroughTheDialog(qt::TfmMain& fmMain, const std::filesystem::path& path, const Bytes& payload) {
    ImageContent content;
    content.type = 0x3C;
    content.versionMajor = 2;
    content.versionMinor = 16;
    content.serialRanges[0] = {1, 0xFFFF};
    content.textLines = {{'b', 'u', 'i', 'l', 'd', ' ', '2', '1', '6'}};
    content.firmware.assign(payload.begin(), payload.end() - 4);
    test::writeFileBytes(path, writeImage(content));

    answerNextModal<QFileDialog>([path](QFileDialog& dialog) {
        answerNextModal<QMessageBox>([](QMessageBox& box) {
            if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            ADD_FAILURE() << "not the question: " << box.text().toStdString();
            box.reject();
        });
        chooseFile(dialog, QString::fromStdString(path.string()));
    });
    findControl<QAbstractButton>(fmMain, "btLoadImage")->click();
}

}  // namespace trovex
