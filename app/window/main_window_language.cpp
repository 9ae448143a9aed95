// Captions and fonts of the main window's controls, by the names the catalogue gives them.
#include "app/window/main_window.h"

#include "app/window/log_view.h"
#include "app/window/number_field.h"
#include "app/window/qt_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <string_view>

namespace trovex::qt {
namespace {

// Where a font is missing, the nearest of its kind stands in.
QFont::StyleHint styleHintFor(std::string_view family) {
    // The comparison is exact, case included: any family other than this one gets the sans serif
    // hint.
    return family == "Courier New" ? QFont::TypeWriter : QFont::SansSerif;
}

}  // namespace

// Returns a QObject because the menu item is an action and not a widget, so callers cast the
// result to the kind they need. Before createControls has run, most entries are null; the casts
// pass null on, and the callers then do nothing or return an empty caption.
QObject* TfmMain::controlObject(FormControl control) const {
    // There is no default branch, so a compiler that checks enum switches can report a control
    // added to FormControl but not here.
    switch (control) {
        case FormControl::TfmMain:
            // The function is const, yet its callers include setters that change the control, so
            // the constness of this has to be removed.
            return const_cast<TfmMain*>(this);
        case FormControl::Panel1:
            return Panel1;
        case FormControl::GroupBox3:
            return GroupBox3;
        case FormControl::cbPort:
            return cbPort;
        case FormControl::btCOMrescan:
            return btCOMrescan;
        case FormControl::Image:
            return Image;
        case FormControl::btLoadImage:
            return btLoadImage;
        case FormControl::btProg:
            return btProg;
        case FormControl::GroupBox1:
            return GroupBox1;
        case FormControl::seNetAdr:
            return seNetAdr;
        case FormControl::btCheckNetAddr:
            return btCheckNetAddr;
        case FormControl::btIdentify:
            return btIdentify;
        case FormControl::GroupBox2:
            return GroupBox2;
        case FormControl::seSN:
            return seSN;
        case FormControl::btCheckSN:
            return btCheckSN;
        case FormControl::btSetNewNA:
            return btSetNewNA;
        case FormControl::btnEnglish:
            return btnEnglish;
        case FormControl::btnRussian:
            return btnRussian;
        case FormControl::btScanCtrl:
            return btScanCtrl;
        case FormControl::Memo1:
            return Memo1;
        case FormControl::sbBar:
            return statusBar();
        case FormControl::ppmWriteLogInfo:
            return ppmWriteLogInfo;
    }
    // Reached just for a value that matches none of the enumerators above.
    return nullptr;
}

std::string TfmMain::caption(FormControl control) const {
    // The window is handled on its own because its text is a window title, which none of the casts
    // below would find.
    if (control == FormControl::TfmMain) return toStdString(windowTitle());
    QObject* named = controlObject(control);
    if (const auto* box = qobject_cast<QGroupBox*>(named)) return toStdString(box->title());
    // QAbstractButton is the common base of the tool buttons and the push buttons, so one cast
    // serves both.
    if (const auto* button = qobject_cast<QAbstractButton*>(named)) return toStdString(button->text());
    if (const auto* action = qobject_cast<QAction*>(named)) return toStdString(action->text());
    // Controls with no caption, such as the number fields, the port box and the log, end here with
    // an empty string.
    return {};
}

// Tests the same kinds as caption(), so the two must be extended together. For a control without a
// caption the call has no effect.
void TfmMain::setCaption(FormControl control, std::string_view caption) {
    const QString text = toQString(caption);
    QObject* named = controlObject(control);
    if (control == FormControl::TfmMain) {
        setWindowTitle(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(named)) {
        box->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(named)) {
        button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(named)) {
        action->setText(text);
    }
}

// The menu item has no font of its own.
void TfmMain::setControlFont(FormControl control, std::string_view family, FontCharset) {
    // The cast gives null for the menu item, which is a QAction.
    auto* widget = qobject_cast<QWidget*>(controlObject(control));
    if (widget == nullptr) {
        return;
    }
    // Changing a copy of the current font keeps the pixel size and weight chosen in
    // createControls; just the family and its fallback hint are replaced.
    QFont font = widget->font();
    font.setFamily(toQString(family));
    font.setStyleHint(styleHintFor(family));
    widget->setFont(font);
}

}  // namespace trovex::qt
