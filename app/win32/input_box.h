#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace trovex::win32 {

// A modal box with a prompt, an edit holding `defaultText`, OK and Cancel: the edited text, or
// nothing when the operator cancels. Made in memory, as the program carries no dialog resource.
std::optional<std::string> showInputBox(HWND owner, std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText);

}  // namespace trovex::win32
