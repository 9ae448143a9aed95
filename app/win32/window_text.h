#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace trovex::win32 {

// A window's text, which the system keeps in UTF-16, in the program's UTF-8.
std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);

}  // namespace trovex::win32
