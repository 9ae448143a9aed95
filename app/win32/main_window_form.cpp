// The form the handlers read and set: the port list, the number fields, the buttons' states.
#include "app/win32/main_window.h"
#include "app/win32/window_text.h"
#include "core/windows/wide_text.h"

#include <commctrl.h>

namespace trovex::win32 {

std::string TfmMain::portName() const { return windowText(cbPort); }

void TfmMain::clearPorts() {
    SendMessageW(cbPort, CB_RESETCONTENT, 0, 0);
    SetWindowTextW(cbPort, L"");
}

// Adding an item leaves the selection and the text alone.
void TfmMain::addPort(std::string_view name) {
    const std::wstring item = wideFromUtf8(name);
    SendMessageW(cbPort, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TfmMain::selectFirstPort() {
    if (SendMessageW(cbPort, CB_GETCOUNT, 0, 0) > 0) SendMessageW(cbPort, CB_SETCURSEL, 0, 0);
}

void TfmMain::focusPorts() {
    if (IsWindowVisible(cbPort) && IsWindowEnabled(cbPort)) SetFocus(cbPort);
}

int TfmMain::netAdr() { return seNetAdr->committedValue(); }
void TfmMain::setNetAdr(int value) { seNetAdr->setValue(value); }
int TfmMain::serialNo() { return seSN->committedValue(); }
void TfmMain::setSerialNo(int value) { seSN->setValue(value); }

void TfmMain::setIdentifyVisible(bool visible) { ShowWindow(btIdentify, visible ? SW_SHOW : SW_HIDE); }
void TfmMain::enableProg() { EnableWindow(btProg, TRUE); }

// A tab before the text centres it in its part.
void TfmMain::setVersionText(std::string_view text) {
    const std::wstring centred = L"\t" + wideFromUtf8(text);
    SendMessageW(sbBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(centred.c_str()));
}

bool TfmMain::writeLogInfoTicked() const { return writeLogInfo_; }

}  // namespace trovex::win32
