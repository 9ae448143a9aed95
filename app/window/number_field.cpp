#include "app/window/number_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace trovex {
namespace {

bool isWholeNumber(const QString& text) {
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^[+-]?\d+$)"));
    return wholeNumber.match(text.trimmed()).hasMatch();
}

}  // namespace

NumberField::NumberField(QWidget* parent) : QSpinBox(parent) {}

int NumberField::committedValue() {
    interpretText();
    return value();
}

QValidator::State NumberField::validate(QString& input, int& pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state == QValidator::Invalid && isWholeNumber(input)) return QValidator::Intermediate;
    return state;
}

void NumberField::fixup(QString& input) const {
    if (!isWholeNumber(input)) return;
    const QString typed = input.trimmed();
    bool fits = false;
    const qlonglong number = typed.toLongLong(&fits);
    // More digits than a number holds lie beyond the range as well.
    const qlonglong beyond = typed.startsWith('-') ? minimum() : maximum();
    input = textFromValue(static_cast<int>(std::clamp<qlonglong>(fits ? number : beyond, minimum(), maximum())));
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // A refused character leaves the edit as it was, its cursor and selection included.
    const auto editState = [edit = lineEdit()] {
        return std::tuple(edit->text(), edit->cursorPosition(), edit->selectionStart());
    };
    const auto before = editState();
    QSpinBox::keyPressEvent(event);
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && editState() == before) QApplication::beep();
}

}  // namespace trovex
