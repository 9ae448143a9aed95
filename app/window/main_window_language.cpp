// The language switch of the main window: captions and fonts from the catalogue.
#include "app/window/main_window.h"

#include "app/window/qt_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QGroupBox>

#include <string_view>

namespace trovex {
namespace {

// Where a font is missing, the nearest of its kind stands in.
QFont::StyleHint styleHintFor(std::string_view family) {
    return family == "Courier New" ? QFont::TypeWriter : QFont::SansSerif;
}

}  // namespace

// Re-captions from the caption table, overwriting what the operations set;
// Qt shows Cyrillic in any font, so the character-set table needs nothing here.
void TfmMain::switchLanguage(Language language) {
    if (language == language_) {
        return;
    }
    language_ = language;
    applyCaptions();
    applyFonts();
}

void TfmMain::applyCaptions() {
    for (const CaptionRow& row : catalogue::captions()) {
        const QString caption = toQString(catalogue::textIn(row.english, row.russian, language_));
        const QString name = toQString(row.control);
        if (name == "TfmMain") {
            setWindowTitle(caption);
        } else if (auto* box = findChild<QGroupBox*>(name)) {
            box->setTitle(caption);
        } else if (auto* button = findChild<QAbstractButton*>(name)) {
            button->setText(caption);
        } else if (auto* action = findChild<QAction*>(name)) {
            action->setText(caption);
        }
    }
}

void TfmMain::applyFonts() {
    for (const FontRow& row : catalogue::fonts()) {
        QWidget* control = row.control == "TfmMain" ? this : findChild<QWidget*>(toQString(row.control));
        if (control == nullptr) {
            continue;
        }
        QFont font = control->font();
        font.setFamily(toQString(row.font));
        font.setStyleHint(styleHintFor(row.font));
        control->setFont(font);
    }
}

}  // namespace trovex
