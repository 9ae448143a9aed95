#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace trovex::qt {

// The log view Memo1: read-only lines the operations add, read and replace.
// A text with line breaks becomes several lines. Changes made while an operation
// blocks the window are painted at once, without handling any input.
class LogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LogView(QWidget* parent = nullptr);

    void focusIfPossible();
    void clearLines();
    void addLine(std::string_view text);
    int lineCount() const;
    std::string lastLine() const;
    void replaceLastLine(std::string_view text);
    void deleteLastLine();
    void beginUpdate();
    void endUpdate();

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void appendPieces(std::string_view text, bool replacingLast);
    void showChange();

    // An empty document still has one block: this tells "no lines" from "one empty line".
    bool hasLines_ = false;
    int updateDepth_ = 0;
};

}  // namespace trovex::qt
