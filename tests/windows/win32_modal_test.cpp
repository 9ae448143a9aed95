// The Win32 window's modal boxes and its context menu: what they show and what the operator's
// answer does. The answer comes from a timer that their own message loops run.
#include "core/utf8_path.h"
#include "core/windows/wide_text.h"
#include "tests/windows/win32_window_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trovex::test {
namespace {

using namespace trovex::win32;

// What a box showed, and how it was answered.
struct SeenBox {
    std::string caption;
    std::vector<std::string> texts;  // of its static controls, in order
};

class Win32Modal : public Win32Window {
protected:
    // The next window of `windowClass` this thread shows (a dialog box, "#32770", unless said)
    // is read, and then answered by `answer`.
    void answerNext(std::function<void(HWND shown)> answer, const wchar_t* windowClass = L"#32770") {
        pending = std::move(answer);
        wantedClass = windowClass;
        seen = {};
        SetTimer(nullptr, 0, 10, onTimer);
    }

    SeenBox seen;

private:
    static BOOL CALLBACK addStaticText(HWND child, LPARAM texts) {
        wchar_t windowClass[16] = {};
        GetClassNameW(child, windowClass, 16);
        const std::string text = windowText(child);
        if (std::wstring(windowClass) == L"Static" && !text.empty())
            reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
        return TRUE;
    }

    // The awaited window of this thread's, once it is up.
    static BOOL CALLBACK findShown(HWND window, LPARAM found) {
        wchar_t windowClass[16] = {};
        GetClassNameW(window, windowClass, 16);
        if (windowClass != current->wantedClass || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR timer, DWORD) {
        if (current == nullptr || !current->pending) return;
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findShown, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) return;
        KillTimer(nullptr, timer);
        current->seen.caption = windowText(box);
        EnumChildWindows(box, addStaticText, reinterpret_cast<LPARAM>(&current->seen.texts));
        std::exchange(current->pending, nullptr)(box);
    }

    void SetUp() override { current = this; }
    void TearDown() override { current = nullptr; }

    inline static Win32Modal* current = nullptr;
    std::function<void(HWND)> pending;
    std::wstring wantedClass;
};

void press(HWND box, int button) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

TEST_F(Win32Modal, ErrorShowsTheTextThenTheDetailUnderTheWindowsCaption) {
    answerNext([](HWND box) { press(box, IDOK); });
    fmMain.showError("Error open COM3!\r\nAgain", "The port is held by another program.");
    EXPECT_EQ(seen.caption, "Trovex update V1.7");
    EXPECT_EQ(seen.texts,
              (std::vector<std::string>{"Error open COM3!\nAgain\n\nThe port is held by another program."}));
}

TEST_F(Win32Modal, QuestionAnswersYesOrNo) {
    for (const auto& [button, answer] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
        answerNext([button](HWND box) { press(box, button); });
        EXPECT_EQ(fmMain.confirm("Set new address?"), answer);
        EXPECT_EQ(seen.texts, std::vector<std::string>{"Set new address?"});
    }
}

TEST_F(Win32Modal, InputBoxReturnsTheEditedTextOrNothingWhenCancelled) {
    answerNext([](HWND box) {
        setWindowText(GetDlgItem(box, 11), "Новый 12");
        press(box, IDOK);
    });
    EXPECT_EQ(fmMain.inputBox("New address", "Enter the new address:", "5"), "Новый 12");
    EXPECT_EQ(seen.caption, "New address");
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Enter the new address:"});

    answerNext([](HWND box) { press(box, IDCANCEL); });
    EXPECT_EQ(fmMain.inputBox("New address", "Enter the new address:", "5"), std::nullopt);
}

// The file is named in the dialog's name box, in full: Wine's dialog checks that it is there before
// it would add the default extension.
TEST_F(Win32Modal, OpenFileDialogReturnsTheChosenFileOrNothingWhenCancelled) {
    const std::filesystem::path image = folder.path() / L"прошивка.rom";
    std::ofstream(image) << "image";
    const OpenFileRequest request{.title = "Open the firmware image",
                                  .filter = "File with firmware (*.rom)|*.ROM|All files (*.*)|*.*",
                                  .defaultExtension = "rom",
                                  .initialName = "",
                                  .initialFolder = utf8FromPath(folder.path()),
                                  .readOnly = true};
    constexpr int nameBox = 0x047c;  // cmb13, the file name's combo box
    answerNext([](HWND dialog) {
        setWindowText(GetDlgItem(dialog, nameBox), "прошивка.rom");
        press(dialog, IDOK);
    });
    EXPECT_EQ(fmMain.openFile(request), utf8FromPath(image));
    EXPECT_EQ(seen.caption, "Open the firmware image");

    answerNext([](HWND dialog) { press(dialog, IDCANCEL); });
    EXPECT_EQ(fmMain.openFile(request), std::nullopt);
}

// On the panel and on the controls on it, their edits included: the check item, ticked at start,
// toggles its own tick when chosen.
TEST_F(Win32Modal, PanelContextMenuTogglesWritingTheLogFile) {
    bool ticked = true;
    for (const int target : {idBtCheckSN, idSeNetAdr, idPanel}) {
        std::string item;
        bool shownTicked = false;
        answerNext(
            [&](HWND menuWindow) {
                const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                wchar_t text[64] = {};
                GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
                item = utf8FromWide(text);
                shownTicked = (GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED) != 0;
                PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
            },
            L"#32768");
        const HWND at = control(target);
        SendMessageW(at, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(at), MAKELPARAM(300, 300));
        fmMain.processMessages();  // the chosen item's command
        EXPECT_EQ(item, "Write Log Info\tCtrl+L") << target;
        EXPECT_EQ(shownTicked, ticked) << target;
        ticked = !ticked;
        EXPECT_EQ(fmMain.writeLogInfoTicked(), ticked) << target;
    }
}

}  // namespace
}  // namespace trovex::test
