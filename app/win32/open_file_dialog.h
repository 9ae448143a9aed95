#pragma once

#include "app/form/form_dialogs.h"

#include <windows.h>

#include <optional>
#include <string>

namespace trovex::win32 {

// The system's open-file dialog as `request` describes it: the chosen file's path, or nothing
// when the operator cancels.
std::optional<std::string> showOpenFileDialog(HWND owner, const OpenFileRequest& request);

}  // namespace trovex::win32
