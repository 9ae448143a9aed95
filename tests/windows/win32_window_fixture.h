#pragma once

#include "app/win32/control_ids.h"
#include "app/win32/main_window.h"
#include "app/win32/window_text.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/virtual_bus.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex::test {

// The Win32 window on the virtual bus, whose converter its start-up discovery finds on COM1.
// Controls are found by their IDs, as a program driving the window finds them.
class Win32Window : public testing::Test {
protected:
    VirtualBus bus{"COM1"};
    FreshFolder folder{"trovex-win32-test"};
    win32::TfmMain fmMain{bus.serial, folder.path()};

    HWND window() const { return fmMain.handle(); }
    HWND panel() const { return GetDlgItem(window(), win32::idPanel); }
    HWND control(int id) const {
        const HWND onPanel = GetDlgItem(panel(), id);
        return onPanel != nullptr ? onPanel : GetDlgItem(window(), id);
    }
    std::string text(int id) const { return win32::windowText(control(id)); }
    void type(int id, const std::string& text) { win32::setWindowText(control(id), text); }
    void click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }

    // A control's place in its parent's client area.
    RECT placeOf(int id) const {
        const HWND child = control(id);
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
        return place;
    }
};

}  // namespace trovex::test
