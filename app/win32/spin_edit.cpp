/*
 * Keeps a number field's text, its arrows and value_ in step. Typing enters through editNotified,
 * arrow steps through arrowsPressed and the program's own values through setValue; all three end
 * in take, the one place that changes value_ and calls onChange_. Text that is not yet a usable
 * number stays in the edit until the focus leaves or committedValue is called.
 */
#include "app/win32/spin_edit.h"

#include "app/win32/window_text.h"
#include "core/shell/field_rules.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace trovex::win32 {
namespace {

HMENU controlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

}  // namespace

// The arrows take the field's right end at the system's scroll-bar width, the edit the rest.
SpinEdit::SpinEdit(HWND parent, int editId, int arrowsId, Placement placement, int minimum, int maximum,
                   COLORREF background, ValueChanged onChange)
    : minimum_(minimum),
      maximum_(maximum),
      value_(minimum),
      background_(background),
      brush_(CreateSolidBrush(background)),
      onChange_(std::move(onChange)) {
    const int arrowsWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int editWidth = placement.width - arrowsWidth;
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", std::to_wstring(minimum).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, placement.left, placement.top,
                            editWidth, placement.height, parent, controlId(editId), GetModuleHandleW(nullptr), nullptr);
    // Without UDS_SETBUDDYINT the arrows never write into the edit themselves; a step changes the
    // text only through arrowsPressed.
    arrows_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, placement.left + editWidth,
                              placement.top, arrowsWidth, placement.height, parent, controlId(arrowsId),
                              GetModuleHandleW(nullptr), nullptr);
    SendMessageW(arrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
    // Taking a buddy, the arrows size themselves anew; the field's place is the table's.
    MoveWindow(arrows_, placement.left + editWidth, placement.top, arrowsWidth, placement.height, FALSE);
    // The range goes in before the position, since the control holds a position to the range it
    // has at that moment.
    SendMessageW(arrows_, UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
    SendMessageW(arrows_, UDM_SETPOS32, 0, static_cast<LPARAM>(minimum));
}

int SpinEdit::committedValue() {
    setValue(committedFieldValue(windowText(edit_), minimum_, maximum_, value_));
    return value_;
}

void SpinEdit::setValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    const std::string text = std::to_string(value);
    // Rewriting equal text would move the caret and raise another EN_CHANGE for nothing.
    if (windowText(edit_) != text) setWindowText(edit_, text);
    take(value);
}

void SpinEdit::editNotified(WORD code) {
    if (code == EN_CHANGE) {
        if (const auto typed = typedFieldValue(windowText(edit_), minimum_, maximum_)) take(*typed);
    } else if (code == EN_KILLFOCUS) {
        committedValue();
    }
}

// Committing first makes the step count from what is typed. In a range of 1 to 255, a step of 1
// from 255 asks for 256, which setValue clamps back to 255.
void SpinEdit::arrowsPressed(int step) { setValue(committedValue() + step); }

// The brush stays owned by brush_, so the caller must not delete it.
HBRUSH SpinEdit::paintBackground(HDC dc) const {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, background_);
    return brush_.get();
}

void SpinEdit::take(int value) {
    // The arrows follow, so that they stop at the range's ends as the field does.
    SendMessageW(arrows_, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
    // value_ is stored before the callback runs, so a callback that reads or sets the same value
    // does not call it again.
    if (value == value_) return;
    value_ = value;
    onChange_(value);
}

}  // namespace trovex::win32
