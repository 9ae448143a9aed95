// Captions and fonts of the main window's controls, by the names the catalogue gives them.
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

std::string TfmMain::caption(std::string_view control) const {
    if (control == "TfmMain") return toStdString(windowTitle());
    const QString name = toQString(control);
    if (const auto* box = findChild<QGroupBox*>(name)) return toStdString(box->title());
    if (const auto* button = findChild<QAbstractButton*>(name)) return toStdString(button->text());
    if (const auto* action = findChild<QAction*>(name)) return toStdString(action->text());
    return {};
}

void TfmMain::setCaption(std::string_view control, std::string_view caption) {
    const QString text = toQString(caption);
    const QString name = toQString(control);
    if (control == "TfmMain") {
        setWindowTitle(text);
    } else if (auto* box = findChild<QGroupBox*>(name)) {
        box->setTitle(text);
    } else if (auto* button = findChild<QAbstractButton*>(name)) {
        button->setText(text);
    } else if (auto* action = findChild<QAction*>(name)) {
        action->setText(text);
    }
}

void TfmMain::setControlFont(std::string_view control, std::string_view family, FontCharset) {
    QWidget* widget = control == "TfmMain" ? this : findChild<QWidget*>(toQString(control));
    if (widget == nullptr) {
        return;
    }
    QFont font = widget->font();
    font.setFamily(toQString(family));
    font.setStyleHint(styleHintFor(family));
    widget->setFont(font);
}

}  // namespace trovex
