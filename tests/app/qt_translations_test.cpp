/*
 * Checks that loading Qt's own translations changes the captions of standard message box buttons,
 * and that removing the translator brings the English ones back.
 */
#include "app/window/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace trovex {
namespace {

std::vector<std::string> buttonTexts(QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Question, "", "", buttons);
    std::vector<std::string> texts;
    for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        // Captions follow this loop's order whatever the mask; the '&' that marks a shortcut key
        // goes, so that "&Yes" compares as "Yes".
        if (buttons & button) texts.push_back(box.button(button)->text().remove('&').toStdString());
    }
    return texts;
}

// A Russian desktop gets Russian box buttons from Qt's own texts.
TEST(QtTexts, BoxButtonsSpeakTheLanguageLoaded) {
    const auto buttons = QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No;
    const std::vector<std::string> english = buttonTexts(buttons);
    EXPECT_EQ(english, (std::vector<std::string>{"OK", "Yes", "No"}));

    QTranslator russian;
    ASSERT_TRUE(qt::loadQtTexts(russian, QLocale(QLocale::Russian, QLocale::Russia)))
        << "Qt's translations are missing (qt6-translations-l10n)";
    QApplication::installTranslator(&russian);
    const std::vector<std::string> translated = buttonTexts(buttons);
    // Taken out before the comparisons, so that the last one sees boxes built without it.
    QApplication::removeTranslator(&russian);

    EXPECT_EQ(translated, (std::vector<std::string>{"OK", "Да", "Нет"}));
    EXPECT_EQ(buttonTexts(buttons), english);
}

}  // namespace
}  // namespace trovex
