#pragma once

#include <QSpinBox>

namespace trovex::qt {

// The number fields seNetAdr and seSN. A keystroke is never dropped without a sign: a whole
// number beyond the range stays as typed until the field is left or its value is read, and
// then becomes the range's nearer end (300 in 0..255 gives 255), as the classic number field
// does; any other character the field refuses gets a beep. Qt's own spin box would drop the
// digit that leaves the range, and a click would then go to another controller than the one
// the operator typed.
class NumberField : public QSpinBox {
public:
    explicit NumberField(QWidget* parent);

    // The value once what was typed has been brought into the range.
    int committedValue();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace trovex::qt
