/*
 * Builds a dialog template in memory, runs it as a modal box and returns the edited text. The
 * template is a run of 16-bit words in the order the system reads them. The texts travel in a
 * struct on showInputBox's stack: the dialog procedure fills the controls from it at the start and
 * writes the edit's text back on OK. Both outlive the box because the call returns only after the
 * box has closed.
 */
#include "app/win32/input_box.h"

#include "app/win32/window_text.h"

#include <string_view>
#include <vector>

namespace trovex::win32 {
namespace {

constexpr int idPrompt = 10;
constexpr int idText = 11;

// The predefined classes a dialog item names by number.
constexpr WORD buttonClass = 0x0080;
constexpr WORD editClass = 0x0081;
constexpr WORD staticClass = 0x0082;

// A dialog template in memory, its items laid out in dialog units. The texts that come from the
// program are set once the box exists.
class DialogTemplate {
public:
    // itemCount must equal the number of addItem calls that follow, since the system reads that
    // many items from the words.
    DialogTemplate(DWORD style, short width, short height, WORD itemCount) {
        addDword(style);
        addDword(0);  // extended style
        words_.push_back(itemCount);
        addPlace(0, 0, width, height);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class
        words_.push_back(0);  // no title yet
        words_.push_back(8);  // DS_SETFONT: the point size, then the face
        for (const wchar_t c : std::wstring_view(L"MS Shell Dlg")) words_.push_back(static_cast<WORD>(c));
        words_.push_back(0);
    }

    void addItem(DWORD style, short left, short top, short width, short height, WORD id, WORD itemClass,
                 std::wstring_view text = {}) {
        // The header takes 26 words, so the first item needs no padding. An item without text
        // takes 13, so the item after it gets a zero word in front.
        if (words_.size() % 2 != 0) words_.push_back(0);  // items start on a DWORD boundary
        addDword(style | WS_CHILD | WS_VISIBLE);
        addDword(0);
        addPlace(left, top, width, height);
        words_.push_back(id);
        // 0xFFFF marks the next word as a predefined class number instead of the start of a class
        // name.
        words_.push_back(0xFFFF);
        words_.push_back(itemClass);
        for (const wchar_t c : text) words_.push_back(static_cast<WORD>(c));
        words_.push_back(0);
        words_.push_back(0);  // no creation data
    }

    // Points into the vector, which a later addItem may reallocate, so call it once all the items
    // are in.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void addDword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void addPlace(short left, short top, short width, short height) {
        for (const short value : {left, top, width, height}) words_.push_back(static_cast<WORD>(value));
    }

    std::vector<WORD> words_;  // vector storage is aligned for the DWORDs in it
};

struct InputBoxTexts {
    std::string_view caption;
    std::string_view prompt;
    std::string text;
};

INT_PTR CALLBACK inputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, as some messages, such as WM_SETFONT,
    // arrive earlier.
    auto* texts = reinterpret_cast<InputBoxTexts*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            texts = reinterpret_cast<InputBoxTexts*>(lParam);
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            setWindowText(box, texts->caption);
            setWindowText(GetDlgItem(box, idPrompt), texts->prompt);
            setWindowText(GetDlgItem(box, idText), texts->text);
            // 0 and -1 select the whole text, so typing replaces the default.
            SendDlgItemMessageW(box, idText, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(box, idText));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            // The edit is read while it still exists, before EndDialog. Enter arrives here as
            // IDOK, Esc and the title bar's close button as IDCANCEL.
            if (LOWORD(wParam) == IDOK) texts->text = windowText(GetDlgItem(box, idText));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(box, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<std::string> showInputBox(HWND owner, std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) {
    DialogTemplate layout(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 74, 4);
    layout.addItem(SS_LEFT, 7, 7, 186, 20, idPrompt, staticClass);
    layout.addItem(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 29, 186, 14, idText, editClass);
    layout.addItem(WS_TABSTOP | BS_DEFPUSHBUTTON, 89, 51, 50, 14, IDOK, buttonClass, L"OK");
    layout.addItem(WS_TABSTOP | BS_PUSHBUTTON, 143, 51, 50, 14, IDCANCEL, buttonClass, L"Cancel");
    InputBoxTexts texts{caption, prompt, std::string(defaultText)};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), owner, inputBoxProc,
                                                   reinterpret_cast<LPARAM>(&texts));
    // The 0 or -1 returned when the box could not be made also counts as a cancel.
    if (answer != IDOK) return std::nullopt;
    return texts.text;
}

}  // namespace trovex::win32
