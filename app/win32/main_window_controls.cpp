// The controls of the main window, placed in pixels as at 96 dpi.
#include "app/win32/control_ids.h"
#include "app/win32/main_window.h"
#include "core/shell/field_rules.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <array>
#include <utility>

namespace trovex::win32 {
namespace {

constexpr wchar_t panelClass[] = L"TrovexUpdatePanel";

constexpr int panelHeight = 193;
constexpr int statusBarHeight = 17;
constexpr int clientWidth = 408;
constexpr int clientHeight = 616;
constexpr int portListHeight = 200;  // the combo box with its list open

constexpr COLORREF cream = RGB(0xFF, 0xFB, 0xF0);
constexpr COLORREF skyBlue = RGB(0xA6, 0xCA, 0xF0);
constexpr COLORREF moneyGreen = RGB(0xC0, 0xDC, 0xC0);

constexpr FontSize windowFont{11, false};
constexpr FontSize groupFont{15, true};  // group boxes and the buttons in them
constexpr FontSize fieldFont{19, false};
constexpr FontSize logFont{12, false};

// The controls on the panel, in the order a screen reader meets them: a group box before what
// it holds, which it thus names.
struct PanelControl {
    FormControl control;
    int id;
    FormControl parent;  // Panel1 or the group box it lies in
    ControlKind kind;
    Placement placement;  // in its parent
    FontSize fontSize;
    bool shown = true;
    bool enabled = true;
};

constexpr std::array panelControls = [] {
    using enum FormControl;
    return std::array{
        PanelControl{GroupBox3, idGroupBox3, Panel1, ControlKind::GroupBox, {9, 8, 190, 67}, groupFont},
        PanelControl{cbPort, idCbPort, GroupBox3, ControlKind::PortBox, {9, 22, 88, portListHeight}, fieldFont},
        PanelControl{btCOMrescan, idBtCOMrescan, GroupBox3, ControlKind::SpeedButton, {100, 22, 84, 31}, groupFont},
        PanelControl{Image, idImage, Panel1, ControlKind::GroupBox, {9, 81, 190, 104}, groupFont},
        PanelControl{btLoadImage, idBtLoadImage, Image, ControlKind::SpeedButton, {17, 20, 155, 33}, groupFont},
        PanelControl{btProg, idBtProg, Image, ControlKind::SpeedButton, {17, 59, 155, 33}, groupFont, true, false},
        PanelControl{GroupBox1, idGroupBox1, Panel1, ControlKind::GroupBox, {239, 8, 161, 67}, groupFont},
        PanelControl{seNetAdr, idSeNetAdr, GroupBox1, ControlKind::SpinEdit, {11, 22, 78, 33}, fieldFont},
        PanelControl{
            btCheckNetAddr, idBtCheckNetAddr, GroupBox1, ControlKind::SpeedButton, {95, 19, 57, 25}, groupFont},
        PanelControl{
            btIdentify, idBtIdentify, GroupBox1, ControlKind::SpeedButton, {95, 45, 57, 18}, windowFont, false},
        PanelControl{GroupBox2, idGroupBox2, Panel1, ControlKind::GroupBox, {239, 81, 161, 104}, groupFont},
        PanelControl{seSN, idSeSN, GroupBox2, ControlKind::SpinEdit, {11, 22, 78, 33}, fieldFont},
        PanelControl{btCheckSN, idBtCheckSN, GroupBox2, ControlKind::SpeedButton, {96, 22, 57, 33}, groupFont},
        PanelControl{btSetNewNA, idBtSetNewNA, GroupBox2, ControlKind::SpeedButton, {8, 64, 145, 33}, groupFont},
        PanelControl{btnEnglish, idBtnEnglish, Panel1, ControlKind::PushButton, {202, 19, 33, 22}, windowFont},
        PanelControl{btnRussian, idBtnRussian, Panel1, ControlKind::PushButton, {202, 45, 33, 22}, windowFont},
        // Below the panel's lower edge, so clipped: the scan starts from btCheckNetAddr.
        PanelControl{btScanCtrl, idBtScanCtrl, Panel1, ControlKind::SpeedButton, {142, 199, 57, 31}, windowFont},
    };
}();

// The controls the window makes itself, beside the panel's: with them every control of the form
// has its window.
constexpr std::array windowOwnControls{FormControl::TfmMain, FormControl::Panel1, FormControl::Memo1,
                                       FormControl::sbBar, FormControl::ppmWriteLogInfo};

constexpr bool madeByTheWindow(FormControl control) {
    return std::ranges::find(windowOwnControls, control) != windowOwnControls.end() ||
           std::ranges::find(panelControls, control, &PanelControl::control) != panelControls.end();
}
static_assert(std::ranges::all_of(formControls, madeByTheWindow), "every control of the form has its window");

// Where a control lies on the panel: its group box's place and its own.
Placement onPanel(const PanelControl& control) {
    Placement placement = control.placement;
    for (const PanelControl& group : panelControls) {
        if (group.control == control.parent) {
            placement.left += group.placement.left;
            placement.top += group.placement.top;
        }
    }
    return placement;
}

HMENU controlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

constexpr UINT_PTR subclassId = 1;

// A speed button never takes the focus from the field being edited: it hands it back at once.
LRESULT CALLBACK speedButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETFOCUS) {
        const auto previous = reinterpret_cast<HWND>(wParam);
        const HWND window = GetAncestor(button, GA_ROOT);
        if (previous != nullptr && (previous == window || IsChild(window, previous))) {
            SetFocus(previous);
            return 0;
        }
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(button, speedButtonProc, subclassId);
    return DefSubclassProc(button, message, wParam, lParam);
}

// The panel's context menu is the log menu, on its edits too, which would show their own.
LRESULT CALLBACK panelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_CONTEXTMENU) return SendMessageW(GetAncestor(edit, GA_ROOT), message, wParam, lParam);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, panelEditProc, subclassId);
    return DefSubclassProc(edit, message, wParam, lParam);
}

void registerClasses(WNDPROC windowProc, WNDPROC panelProc) {
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = windowProc;
    main.hInstance = GetModuleHandleW(nullptr);
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = mainWindowClass;
    RegisterClassExW(&main);  // fails harmlessly for a second window, the classes being there

    WNDCLASSEXW panel = main;
    panel.lpfnWndProc = panelProc;
    panel.lpszClassName = panelClass;
    RegisterClassExW(&panel);
}

HWND createChild(const wchar_t* windowClass, DWORD style, HWND parent, int id, Placement at) {
    return CreateWindowExW(0, windowClass, L"", WS_CHILD | style, at.left, at.top, at.width, at.height, parent,
                           controlId(id), GetModuleHandleW(nullptr), nullptr);
}

HWND createPanelChild(const PanelControl& control, HWND panel) {
    DWORD style = (control.shown ? WS_VISIBLE : 0) | (control.enabled ? 0 : WS_DISABLED);
    switch (control.kind) {
        case ControlKind::GroupBox:
            style |= BS_GROUPBOX;
            break;
        case ControlKind::SpeedButton:
            style |= BS_PUSHBUTTON | BS_FLAT;
            break;
        case ControlKind::PushButton:
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case ControlKind::PortBox:
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
            break;
        default:  // the spin edits make their own
            break;
    }
    const wchar_t* windowClass = control.kind == ControlKind::PortBox ? WC_COMBOBOXW : WC_BUTTONW;
    HWND child = createChild(windowClass, style, panel, control.id, onPanel(control));
    if (control.kind == ControlKind::SpeedButton) {
        SetWindowTheme(child, L"", L"");  // visual styles would draw a flat button raised
        SetWindowSubclass(child, speedButtonProc, subclassId, 0);
    }
    if (control.kind == ControlKind::PortBox) {
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        if (GetComboBoxInfo(child, &parts)) SetWindowSubclass(parts.hwndItem, panelEditProc, subclassId, 0);
    }
    return child;
}

}  // namespace

void TfmMain::createWindow() {
    registerClasses(windowProc, panelProc);
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_APPWINDOW);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    CreateWindowExW(WS_EX_APPWINDOW, mainWindowClass, L"", style,
                    screen.left + (screen.right - screen.left - width) / 2,
                    screen.top + (screen.bottom - screen.top - height) / 2, width, height, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    // The executable's icon in the title bar's and the task bar's sizes; the test programs have none.
    for (const auto& [kind, side] : {std::pair{ICON_SMALL, SM_CXSMICON}, std::pair{ICON_BIG, SM_CXICON}}) {
        const int size = GetSystemMetrics(side);
        if (HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), L"TROVEX_UPDATE", IMAGE_ICON, size, size, LR_SHARED))
            SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

void TfmMain::createControls() {
    // Its controls paint over its background, the group boxes' insides being the panel's own; a
    // control beyond its edges, as btScanCtrl, is clipped by it.
    Panel1 = createChild(panelClass, WS_VISIBLE, window_, idPanel, {0, 0, clientWidth, panelHeight});
    controls_.push_back({FormControl::Panel1, FormControl::TfmMain, ControlKind::Panel, windowFont, Panel1});
    createPanelControls();

    Memo1 = std::make_unique<LogView>(window_, idMemo1, cream, [this] { handlers_.Memo1DblClick(); });
    controls_.push_back({FormControl::Memo1, FormControl::TfmMain, ControlKind::LogView, logFont, Memo1->handle()});

    // Placed by the window, at the height it is given.
    sbBar = createChild(STATUSCLASSNAMEW, WS_VISIBLE | SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN, window_,
                        idStatusBar, {0, 0, clientWidth, statusBarHeight});
    const std::array<int, 2> partRightEdges{100, 150};
    SendMessageW(sbBar, SB_SETPARTS, partRightEdges.size(), reinterpret_cast<LPARAM>(partRightEdges.data()));
    controls_.push_back({FormControl::sbBar, FormControl::TfmMain, ControlKind::StatusBar, windowFont, sbBar});

    createLogMenu();
    layOut();
}

void TfmMain::createPanelControls() {
    for (const PanelControl& control : panelControls) {
        HWND handle = nullptr;
        if (control.kind == ControlKind::SpinEdit) {
            createSpinEdit(control.control, onPanel(control));
            handle = (control.control == FormControl::seNetAdr ? seNetAdr : seSN)->edit();
            SetWindowSubclass(handle, panelEditProc, subclassId, 0);
        } else {
            handle = createPanelChild(control, Panel1);
        }
        controls_.push_back({control.control, control.parent, control.kind, control.fontSize, handle});
    }
    cbPort = findControl(FormControl::cbPort)->handle;
    SendMessageW(cbPort, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"COM1"));
    SendMessageW(cbPort, CB_SETCURSEL, 0, 0);
    btIdentify = findControl(FormControl::btIdentify)->handle;
    btProg = findControl(FormControl::btProg)->handle;
}

void TfmMain::createSpinEdit(FormControl control, Placement placement) {
    if (control == FormControl::seNetAdr) {
        seNetAdr = std::make_unique<SpinEdit>(Panel1, idSeNetAdr, idSeNetAdrArrows, placement, kNetAdrField.first,
                                              kNetAdrField.last, skyBlue,
                                              [this](int value) { handlers_.seNetAdrChange(value); });
    } else {
        seSN = std::make_unique<SpinEdit>(Panel1, idSeSN, idSeSNArrows, placement, kSerialNoField.first,
                                          kSerialNoField.last, moneyGreen, [](int) {});
    }
}

void TfmMain::createLogMenu() {
    ppmLog = CreatePopupMenu();
    AppendMenuW(ppmLog, MF_STRING | MF_CHECKED, idPpmWriteLogInfo, L"");
    // Ctrl+L anywhere in the window, as the item shows.
    ACCEL writeLogInfoKey{FCONTROL | FVIRTKEY, 'L', idPpmWriteLogInfo};
    accelerators_ = CreateAcceleratorTableW(&writeLogInfoKey, 1);
}

void TfmMain::toggleWriteLogInfo() {
    writeLogInfo_ = !writeLogInfo_;
    CheckMenuItem(ppmLog, idPpmWriteLogInfo, MF_BYCOMMAND | (writeLogInfo_ ? MF_CHECKED : MF_UNCHECKED));
}

// The panel keeps its height; the log view takes up every change of the window's.
void TfmMain::layOut() {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = client.bottom;
    MoveWindow(Panel1, 0, 0, width, panelHeight, TRUE);
    MoveWindow(Memo1->handle(), 0, panelHeight, width, std::max(0, height - panelHeight - statusBarHeight), TRUE);
    MoveWindow(sbBar, 0, height - statusBarHeight, width, statusBarHeight, TRUE);
}

const TfmMain::NamedControl* TfmMain::findControl(FormControl control) const {
    for (const NamedControl& named : controls_)
        if (named.control == control) return &named;
    return nullptr;
}

}  // namespace trovex::win32
