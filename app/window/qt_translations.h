#pragma once

#include <QLocale>
#include <QTranslator>

namespace trovex::qt {

// Loads Qt's own texts, the buttons of boxes and dialogs among them, in `language`, as the
// desktop's own boxes speak the system's language. The window's Eng/Rus switch is about the
// tool's texts and leaves these alone. False when Qt has no texts in that language.
bool loadQtTexts(QTranslator& translator, const QLocale& language);

}  // namespace trovex::qt
