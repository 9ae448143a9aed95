/*
 * Reads and sets a window's text, converting between UTF-16 and UTF-8.
 */
#include "app/win32/window_text.h"

#include "core/windows/wide_text.h"

namespace trovex::win32 {

std::string windowText(HWND window) {
    // The extra place is for the terminating null, which the resize to the copied length drops.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return utf8FromWide(text);
}

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, wideFromUtf8(text).c_str()); }

}  // namespace trovex::win32
