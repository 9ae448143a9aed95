#pragma once

#include "app/win32/gdi_object.h"
#include "core/shell/log_lines.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace trovex::win32 {

// The log view Memo1: a read-only multi-line edit holding the lines the operations add, read
// and replace. The lines are kept beside the edit, which only ever changes at its end, so a
// long scan costs no more per line than a short one. Changes made while an operation blocks the
// window are painted at once, without handling any input.
class LogView {
public:
    LogView(HWND parent, int id, COLORREF background, std::function<void()> onDoubleClick);
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    HWND handle() const { return edit_; }

    void focusIfPossible();
    void clearLines();
    void addLine(std::string_view text);
    int lineCount() const { return lines_.count(); }
    std::string lastLine() const { return lines_.last(); }
    void replaceLastLine(std::string_view text);
    void deleteLastLine();
    void beginUpdate();
    void endUpdate();
    // WM_CTLCOLORSTATIC, which a read-only edit sends: its own background.
    HBRUSH paintBackground(HDC dc) const;

private:
    static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);

    // Replaces the edit's text from `start` (in UTF-16 units) to its end.
    void replaceEnd(int start, const std::wstring& text);
    int textLength() const;
    // Where the last line starts in the edit.
    int lastLineStart() const;
    void appendPieces(std::string_view text, bool replacingLast);
    void showChange();

    HWND edit_;
    COLORREF background_;
    UniqueGdiObject<HBRUSH> brush_;
    std::function<void()> onDoubleClick_;
    LogLines lines_;
    int updateDepth_ = 0;
};

}  // namespace trovex::win32
