/*
 * Fills the caller's translator from the qtbase catalogue in Qt's translations folder; installing
 * it is left to the caller.
 */
#include "app/window/qt_translations.h"

#include <QLibraryInfo>

namespace trovex::qt {

bool loadQtTexts(QTranslator& translator, const QLocale& language) {
    return translator.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace trovex::qt
