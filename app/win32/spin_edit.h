#pragma once

#include "app/win32/gdi_object.h"

#include <windows.h>

#include <functional>

namespace trovex::win32 {

// Where a control goes in its parent, in pixels.
struct Placement {
    int left, top, width, height;
};

// The number fields seNetAdr and seSN: an edit with up/down arrows beside it. What is typed
// stays as typed until the field is left or its value is read, and is then brought into the
// range (core/shell/field_rules.h); a number in range counts as the value while it is typed.
class SpinEdit {
public:
    using ValueChanged = std::function<void(int value)>;

    SpinEdit(HWND parent, int editId, int arrowsId, Placement placement, int minimum, int maximum, COLORREF background,
             ValueChanged onChange);
    SpinEdit(const SpinEdit&) = delete;
    SpinEdit& operator=(const SpinEdit&) = delete;

    HWND edit() const { return edit_; }
    HWND arrows() const { return arrows_; }

    // The value once what was typed has been brought into the range.
    int committedValue();
    void setValue(int value);

    // The edit's EN_ notifications and the arrows' UDN_DELTAPOS step.
    void editNotified(WORD code);
    void arrowsPressed(int step);
    // WM_CTLCOLOREDIT: the field's own background.
    HBRUSH paintBackground(HDC dc) const;

private:
    void take(int value);

    int minimum_;
    int maximum_;
    int value_;
    COLORREF background_;
    UniqueGdiObject<HBRUSH> brush_;
    ValueChanged onChange_;
    HWND edit_ = nullptr;
    HWND arrows_ = nullptr;
};

}  // namespace trovex::win32
