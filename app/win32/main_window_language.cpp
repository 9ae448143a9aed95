// Captions and fonts of the main window's controls, by the names the catalogue gives them.
#include "app/win32/control_ids.h"
#include "app/win32/main_window.h"
#include "app/win32/window_text.h"
#include "core/windows/wide_text.h"

namespace trovex::win32 {
namespace {

bool hasCaption(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::SpeedButton || kind == ControlKind::PushButton;
}

}  // namespace

std::string TfmMain::caption(FormControl control) const {
    if (control == FormControl::TfmMain) return windowText(window_);
    if (control == FormControl::ppmWriteLogInfo) return writeLogInfoCaption_;
    const NamedControl* named = findControl(control);
    return named != nullptr && hasCaption(named->kind) ? windowText(named->handle) : std::string{};
}

void TfmMain::setCaption(FormControl control, std::string_view caption) {
    if (control == FormControl::TfmMain) {
        setWindowText(window_, caption);
    } else if (control == FormControl::ppmWriteLogInfo) {
        writeLogInfoCaption_ = caption;
        std::wstring item = wideFromUtf8(caption) + L"\tCtrl+L";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = item.data();
        SetMenuItemInfoW(ppmLog, idPpmWriteLogInfo, FALSE, &info);
    } else if (const NamedControl* named = findControl(control); named != nullptr && hasCaption(named->kind)) {
        setWindowText(named->handle, caption);
    }
}

// A control without a font of its own takes its parent's family and character set, as the
// catalogue's font table expects; its size and weight are its own.
void TfmMain::setControlFont(FormControl control, std::string_view family, FontCharset charset) {
    fontChoices_.insert_or_assign(control, FontChoice{std::string(family), charset});
    applyFonts();
}

TfmMain::FontChoice TfmMain::fontChoiceOf(FormControl control) const {
    if (const auto chosen = fontChoices_.find(control); chosen != fontChoices_.end()) return chosen->second;
    if (const NamedControl* named = findControl(control)) return fontChoiceOf(named->parent);
    return {"Tahoma", FontCharset::Default};  // the window's, until the catalogue gives one
}

void TfmMain::applyFonts() {
    for (const NamedControl& control : controls_) {
        const FontChoice choice = fontChoiceOf(control.control);
        HFONT font = fonts_.font(choice.family, control.fontSize, choice.charset);
        if (reinterpret_cast<HFONT>(SendMessageW(control.handle, WM_GETFONT, 0, 0)) != font)
            SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

}  // namespace trovex::win32
