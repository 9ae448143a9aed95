// The modal boxes: the operator's errors and questions, the form's input box and open-file dialog.
#include "app/win32/input_box.h"
#include "app/win32/main_window.h"
#include "app/win32/open_file_dialog.h"
#include "core/catalogue/catalogue.h"
#include "core/shell/box_text.h"
#include "core/windows/wide_text.h"

namespace trovex::win32 {
namespace {

int showBox(HWND owner, const std::string& text, Language language, UINT style) {
    const std::wstring caption = wideFromUtf8(catalogue::caption(controlName(FormControl::TfmMain), language));
    return MessageBoxW(owner, wideFromUtf8(text).c_str(), caption.c_str(), style);
}

}  // namespace

// The detail, such as the system's reason, follows as a paragraph of its own.
void TfmMain::showError(std::string_view text, std::string_view detail) {
    std::string shown = boxText(text);
    if (!detail.empty()) shown += "\n\n" + boxText(detail);
    showBox(window_, shown, handlers_.language(), MB_ICONERROR | MB_OK);
}

bool TfmMain::confirm(std::string_view text) {
    return showBox(window_, boxText(text), handlers_.language(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

std::optional<std::string> TfmMain::inputBox(std::string_view caption, std::string_view prompt,
                                             std::string_view defaultText) {
    return showInputBox(window_, caption, prompt, defaultText);
}

std::optional<std::string> TfmMain::openFile(const OpenFileRequest& request) {
    return showOpenFileDialog(window_, request);
}

}  // namespace trovex::win32
