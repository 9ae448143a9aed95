/*
 * Shows the log in a read-only edit and keeps the same lines in a list beside it. The two must
 * change together, because the start of the last line is computed as the edit's text length less
 * the length of the list's last line. Adding, replacing and deleting therefore rewrite only the
 * edit's tail, then scroll and paint through showChange, which waits while an update is open.
 */
#include "app/win32/log_view.h"

#include "core/windows/wide_text.h"

#include <commctrl.h>

namespace trovex::win32 {
namespace {

constexpr UINT_PTR subclassId = 1;
constexpr wchar_t lineBreak[] = L"\r\n";
constexpr int lineBreakLength = 2;

// The edit counts UTF-16 units and the list holds UTF-8, so lengths are taken after conversion: a
// Cyrillic letter is two bytes but one unit.
int wideLength(std::string_view text) { return static_cast<int>(wideFromUtf8(text).size()); }

}  // namespace

LogView::LogView(HWND parent, int id, COLORREF background, std::function<void()> onDoubleClick)
    : edit_(CreateWindowExW(
          WS_EX_CLIENTEDGE, L"EDIT", L"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0, 0,
          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr)),
      background_(background),
      brush_(CreateSolidBrush(background)),
      onDoubleClick_(std::move(onDoubleClick)) {
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);  // the log view has no line limit of its own
    // The subclass holds this object's address, so the object must not move or go away while the
    // edit still receives mouse messages.
    SetWindowSubclass(edit_, editProc, subclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK LogView::editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    // Not passed on, so the edit does not select the word under the mouse.
    if (message == WM_LBUTTONDBLCLK) {
        reinterpret_cast<LogView*>(self)->onDoubleClick_();
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, editProc, subclassId);
    return DefSubclassProc(edit, message, wParam, lParam);
}

void LogView::focusIfPossible() {
    if (IsWindowVisible(edit_) && IsWindowEnabled(edit_)) SetFocus(edit_);
}

void LogView::clearLines() {
    lines_.clear();
    SetWindowTextW(edit_, L"");
    showChange();
}

void LogView::addLine(std::string_view text) {
    appendPieces(text, false);
    showChange();
}

void LogView::replaceLastLine(std::string_view text) {
    // With no line to replace the text simply becomes the first line.
    appendPieces(text, !lines_.empty());
    showChange();
}

void LogView::deleteLastLine() {
    if (lines_.empty()) return;
    // A sole line has no line break before it, and the start computed below would be -2.
    if (lines_.count() == 1) {
        clearLines();
        return;
    }
    // Measured before deleteLast, since it depends on the last line. With "ab" and "cde" the edit
    // holds 7 units, the last line starts at 4 and the cut at 2, which takes the break as well.
    const int start = lastLineStart() - lineBreakLength;
    lines_.deleteLast();
    replaceEnd(start, L"");
    showChange();
}

void LogView::beginUpdate() {
    if (updateDepth_++ == 0) SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
}

void LogView::endUpdate() {
    // Only the outermost end turns drawing on again, and an end without a begin is ignored.
    // WM_SETREDRAW does not repaint what changed meanwhile, hence the InvalidateRect.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(edit_, nullptr, TRUE);
        showChange();
    }
}

HBRUSH LogView::paintBackground(HDC dc) const {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, background_);
    return brush_.get();
}

void LogView::replaceEnd(int start, const std::wstring& text) {
    // With start equal to the text length the selection is empty and the text is appended.
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(textLength()));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

int LogView::textLength() const { return GetWindowTextLengthW(edit_); }

int LogView::lastLineStart() const { return textLength() - wideLength(lines_.last()); }

void LogView::appendPieces(std::string_view text, bool replacingLast) {
    const int start = replacingLast ? lastLineStart() : textLength();
    // A replacement starts where the replaced line did; an added line after a line break.
    bool breakFirst = !replacingLast && !lines_.empty();
    if (replacingLast) lines_.deleteLast();
    std::wstring added;
    for (const std::string& piece : lines_.add(text)) {
        if (breakFirst) added += lineBreak;
        added += wideFromUtf8(piece);
        breakFirst = true;
    }
    replaceEnd(start, added);
}

void LogView::showChange() {
    if (updateDepth_ > 0) return;
    SendMessageW(edit_, WM_VSCROLL, SB_BOTTOM, 0);
    // Operations block the window between their message points; paint now so progress shows,
    // but take no input.
    UpdateWindow(edit_);
}

}  // namespace trovex::win32
