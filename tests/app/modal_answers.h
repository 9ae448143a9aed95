#pragma once

#include <QApplication>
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

}  // namespace trovex
