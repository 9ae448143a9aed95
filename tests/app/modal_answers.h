#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace trovex {

// Runs `answer` on the next modal dialog of type Dialog as soon as it shows,
// from inside the dialog's own event loop. Call it before the code that shows it.
template <typename Dialog>
void answerNextModal(std::function<void(Dialog&)> answer, int triesLeft = 500) {
    QTimer::singleShot(10, [answer = std::move(answer), triesLeft] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(*dialog);
        } else if (triesLeft == 0) {
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " showed";
        } else {
            answerNextModal<Dialog>(answer, triesLeft - 1);
        }
    });
}

// Chooses `path` in an open-file dialog as typing it and pressing Open does. The dialog ends as
// done rather than accepted: its own check of the name races its listing of the folder, which
// may not hold a file just written yet, and answers with a warning box of its own.
inline void chooseFile(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog.reject();
        return;
    }
    name->setText(path);
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);
}

}  // namespace trovex
