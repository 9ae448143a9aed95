/*
 * Widens the drop-down list just before it opens, and refreshes the tooltip through the caller's
 * callback whenever the text changes, typed or picked.
 */
#include "app/window/port_box.h"

#include "app/window/qt_text.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace trovex::qt {

PortBox::PortBox(PathOf pathOf, QWidget* parent) : QComboBox(parent), pathOf_(std::move(pathOf)) {
    setEditable(true);
    connect(this, &QComboBox::currentTextChanged, this, &PortBox::showPathOf);
}

void PortBox::showPopup() {
    QAbstractItemView* list = view();
    int widest = list->sizeHintForColumn(modelColumn()) + 2 * list->frameWidth();
    // The scroll bar takes its width from the names, so it is added.
    if (count() > maxVisibleItems()) widest += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(widest);
    QComboBox::showPopup();
}

void PortBox::showPathOf(const QString& portName) {
    setToolTip(portName.isEmpty() ? QString() : toQString(pathOf_(toStdString(portName))));
}

}  // namespace trovex::qt
