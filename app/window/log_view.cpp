/*
 * Keeps a log in a text document where each block is one line. Adding and replacing both go
 * through appendPieces, and changes end in showChange, which scrolls to the end and paints.
 * Between beginUpdate and endUpdate painting is held back and done once at the end.
 */
#include "app/window/log_view.h"

#include "core/shell/log_lines.h"
#include "app/window/qt_text.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace trovex::qt {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
}

void LogView::focusIfPossible() {
    if (isVisible() && isEnabled()) {
        setFocus();
    }
}

void LogView::clearLines() {
    clear();
    hasLines_ = false;
    showChange();
}

void LogView::addLine(std::string_view text) {
    appendPieces(text, false);
    showChange();
}

int LogView::lineCount() const { return hasLines_ ? document()->blockCount() : 0; }

std::string LogView::lastLine() const {
    return hasLines_ ? toStdString(document()->lastBlock().text()) : std::string{};
}

void LogView::replaceLastLine(std::string_view text) {
    // With no line to replace the text simply becomes the first line.
    appendPieces(text, hasLines_);
    showChange();
}

void LogView::deleteLastLine() {
    if (!hasLines_) {
        return;
    }
    if (document()->blockCount() == 1) {
        clearLines();
        return;
    }
    // The selection runs from the end of the document back to the end of the line before, so the
    // line break goes too: "a", "b" becomes "a", not "a" and an empty line.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    showChange();
}

void LogView::beginUpdate() {
    if (updateDepth_++ == 0) {
        viewport()->setUpdatesEnabled(false);
    }
}

// Calls nest, and only the outermost one paints; a surplus call is ignored.
void LogView::endUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        viewport()->setUpdatesEnabled(true);
        showChange();
    }
}

// The base class is not called, so a double click selects no word.
void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

void LogView::appendPieces(std::string_view text, bool replacingLast) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (replacingLast) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    }
    bool first = true;
    for (const std::string& piece : splitLogLines(text)) {
        // The first piece needs no new block when it replaces the last line or fills the empty
        // document's own block. Replacing "x" with a text of two lines "a" and "b" puts "a" over
        // "x" and "b" in a new block.
        if (hasLines_ && !(first && replacingLast)) {
            cursor.insertBlock();
        }
        cursor.insertText(toQString(piece));
        hasLines_ = true;
        first = false;
    }
}

void LogView::showChange() {
    if (updateDepth_ > 0) {
        return;
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Operations block the window between their message points; paint now so
    // progress shows, but take no input.
    if (isVisible()) {
        viewport()->repaint();
    }
}

}  // namespace trovex::qt
