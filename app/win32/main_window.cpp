/*
 * Runs the main window: its message loop, the routing of its messages to the form's handlers, and
 * the handlers' calls back to the log view. Messages from the panel's controls pass through
 * panelProc to windowProc and on to handleMessage, which sorts them into commands, notifications,
 * colours, menus, sizing and closing. Clicks end in handlers_, which reaches the window again
 * through the Operator and MainForm interfaces. An operation that calls processMessages can have
 * another handler run inside it, so state may change across that call.
 */
#include "app/win32/main_window.h"

#include "app/win32/control_ids.h"
#include "app/win32/file_version.h"

#include <commctrl.h>
#include <windowsx.h>

namespace trovex::win32 {

// handlers_ is the first member, so it is given references to this object before the window and
// the other members exist. It must not call through them until the body below runs.
TfmMain::TfmMain(SerialFacility& serial, std::filesystem::path logFolder)
    : handlers_(*this, *this, serial, std::move(logFolder)) {
    // The order matters: the controls need window_ as their parent, and the handlers' calls need
    // the controls.
    createWindow();
    createControls();
    handlers_.applyLanguage();
    handlers_.FormCreate(GetFileVersionText());
}

TfmMain::~TfmMain() {
    if (window_ != nullptr) {
        // Gone with its object, the window no longer ends the program's message loop.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // The popup menu is attached to no window and the accelerator table was made at run time, so
    // neither goes with the window. The fonts and brushes are members and are deleted after this
    // body, when the controls using them are gone.
    if (ppmLog != nullptr) DestroyMenu(ppmLog);
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
}

void TfmMain::show(int how) {
    ShowWindow(window_, how);
    UpdateWindow(window_);
}

int TfmMain::runMessageLoop() {
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and either ends the loop. The exit code
    // is the value given to PostQuitMessage, 0 from WM_DESTROY.
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
    return static_cast<int>(message.wParam);
}

// Lets the window repaint and take clicks once; a click runs its handler nested here.
void TfmMain::processMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken WM_QUIT off the queue. Without posting it again,
        // runMessageLoop would wait for an end that never comes.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
            return;
        }
        dispatch(message);
    }
}

void TfmMain::dispatch(MSG& message) {
    // A translated key has already been delivered as WM_COMMAND. Dispatching it as well would also
    // send Ctrl+L to the focused control.
    if (window_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TfmMain::closeWindow() {
    // Posted, not sent, so the calling handler can return before the window goes. The request then
    // passes through the same WM_CLOSE check as a click on the close button.
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK TfmMain::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The last argument of CreateWindowExW arrives here. Storing it now lets handleMessage serve
    // the messages sent before CreateWindowExW returns; those that come even earlier, such as
    // WM_GETMINMAXINFO, take the null path below.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TfmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

// The panel's controls report to the panel: their messages are the main window's business.
LRESULT CALLBACK TfmMain::panelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            // Sent, not posted, because the control waits for the answer, such as the brush for
            // its background.
            return SendMessageW(GetParent(panel), message, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(panel, &paint);
            RECT edge;
            GetClientRect(panel, &edge);
            DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
            EndPaint(panel, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(panel, message, wParam, lParam);
    }
}

LRESULT TfmMain::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            // An empty result means the notification was not ours, and it goes on to the default
            // procedure.
            if (const auto result = onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam)) return *result;
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:  // what a read-only edit asks
            if (const auto brush = onEditColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return *brush;
            break;
        case WM_CONTEXTMENU:
            onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        case WM_SIZE:
            if (Memo1) layOut();  // not while the window is being made
            return 0;
        case WM_CLOSE:
            // During an operation the handlers stop it and close the window once it has ended.
            if (handlers_.windowClosing()) DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TfmMain::onCommand(WORD id, WORD code) {
    // These ids come before the BN_CLICKED filter because their codes differ: the menu sends 0,
    // the accelerator 1, and an edit several codes of its own.
    switch (id) {
        case idPpmWriteLogInfo:
            toggleWriteLogInfo();  // from the menu or Ctrl+L
            return;
        case idSeNetAdr:
            // An edit may notify its parent while it is still being made, before the pointer is
            // set.
            if (seNetAdr) seNetAdr->editNotified(code);
            return;
        case idSeSN:
            if (seSN) seSN->editNotified(code);
            return;
        default:
            break;
    }
    // BN_CLICKED is 0. Other codes, such as the port box's selection changes, stop here.
    if (code != BN_CLICKED) return;
    switch (id) {
        case idBtnEnglish:
            return handlers_.btnEnglishClick();
        case idBtnRussian:
            return handlers_.btnRussianClick();
        case idBtCOMrescan:
            return handlers_.btCOMrescanClick(true);
        case idBtCheckNetAddr:
            return handlers_.btCheckNetAddrClick();
        case idBtCheckSN:
            return handlers_.btCheckSNClick();
        case idBtSetNewNA:
            return handlers_.btSetNewNAClick();
        case idBtIdentify:
            return handlers_.btIdentifyClick();
        case idBtLoadImage:
            return handlers_.btLoadImageClick();
        case idBtProg:
            return handlers_.btProgClick();
        case idBtScanCtrl:
            return handlers_.btScanCtrlClick();
        default:
            return;
    }
}

std::optional<LRESULT> TfmMain::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.code != UDN_DELTAPOS) return std::nullopt;
    const int step = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
    if (header.idFrom == idSeNetAdrArrows && seNetAdr) {
        seNetAdr->arrowsPressed(step);
    } else if (header.idFrom == idSeSNArrows && seSN) {
        seSN->arrowsPressed(step);
    } else {
        return std::nullopt;
    }
    return TRUE;  // the field has moved; the arrows keep no value of their own
}

std::optional<LRESULT> TfmMain::onEditColour(HDC dc, HWND edit) const {
    // Null while the log view is being made; the edit then gets the default colours.
    if (Memo1 && edit == Memo1->handle()) return reinterpret_cast<LRESULT>(Memo1->paintBackground(dc));
    for (const auto* field : {seNetAdr.get(), seSN.get()}) {
        if (field != nullptr && edit == field->edit()) return reinterpret_cast<LRESULT>(field->paintBackground(dc));
    }
    return std::nullopt;
}

void TfmMain::onContextMenu(HWND target, LPARAM at) {
    if (target != Panel1 && !IsChild(Panel1, target)) return;
    // Read as signed values, since a monitor left of or above the primary one has negative
    // coordinates: -5 read as an unsigned word would be 65531.
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {  // from the keyboard: at the control
        RECT place;
        GetWindowRect(target, &place);
        point = {place.left, place.top};
    }
    // The chosen item comes back to window_ as WM_COMMAND, so onCommand handles the menu and
    // Ctrl+L alike.
    TrackPopupMenu(ppmLog, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window_, nullptr);
}

// --- Operator: texts and the log ---

std::string TfmMain::text(TextId id) const { return handlers_.text(id); }

// These forwards use Memo1 without a null test, so they may be called only after createControls
// has made it.
void TfmMain::focusLog() { Memo1->focusIfPossible(); }
void TfmMain::clearLog() { Memo1->clearLines(); }
void TfmMain::addLine(std::string_view line) { Memo1->addLine(line); }
int TfmMain::lineCount() const { return Memo1->lineCount(); }
std::string TfmMain::lastLine() const { return Memo1->lastLine(); }
void TfmMain::replaceLastLine(std::string_view line) { Memo1->replaceLastLine(line); }
void TfmMain::deleteLastLine() { Memo1->deleteLastLine(); }
void TfmMain::beginUpdate() { Memo1->beginUpdate(); }
void TfmMain::endUpdate() { Memo1->endUpdate(); }
void TfmMain::showProgress(const Progress& progress) { showProgressLine(*this, progress); }

void TfmMain::addLogFileLine(std::string_view text) { handlers_.addLogFileLine(text); }

}  // namespace trovex::win32
