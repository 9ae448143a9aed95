#pragma once

#include "app/window/main_window.h"

#include <QPlainTextEdit>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {

// The window's control of that object name; a test failure when it has none.
template <typename Control = QWidget>
Control* findControl(const qt::TfmMain& window, const char* name) {
    auto* found = window.findChild<Control*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The log view's lines as the operator sees them.
inline std::vector<std::string> logViewLines(const qt::TfmMain& window) {
    std::vector<std::string> lines;
    if (window.lineCount() == 0) return lines;
    for (const QString& line : findControl<QPlainTextEdit>(window, "Memo1")->toPlainText().split('\n')) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

}  // namespace trovex
