/*
 * Keeps an out-of-range whole number in the edit while it is typed and settles it later: validate
 * lets it stand, and fixup replaces it once editing ends or committedValue forces the step.
 */
#include "app/window/number_field.h"

#include "core/shell/field_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <tuple>

namespace trovex::qt {

NumberField::NumberField(QWidget* parent) : QSpinBox(parent) {}

int NumberField::committedValue() {
    // Without this, value() could still be the number from before the typing.
    interpretText();
    return value();
}

QValidator::State NumberField::validate(QString& input, int& pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state == QValidator::Invalid && isWholeNumber(input.toStdString())) return QValidator::Intermediate;
    return state;
}

void NumberField::fixup(QString& input) const {
    input = textFromValue(committedFieldValue(input.toStdString(), minimum(), maximum(), value()));
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // A refused character leaves the edit as it was, its cursor and selection included.
    const auto editState = [edit = lineEdit()] {
        return std::tuple(edit->text(), edit->cursorPosition(), edit->selectionStart());
    };
    const auto before = editState();
    QSpinBox::keyPressEvent(event);
    const QString typed = event->text();
    // Backspace and other control keys yield no printable character, so they stay silent even when
    // nothing changes.
    if (!typed.isEmpty() && typed.front().isPrint() && editState() == before) QApplication::beep();
}

}  // namespace trovex::qt
