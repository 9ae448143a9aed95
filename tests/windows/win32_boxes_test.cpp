// The Win32 window's modal boxes: what they show and what the operator's answer returns. The
// answer comes from a timer that the box's own message loop runs.
#include "tests/windows/win32_window_fixture.h"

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

class Win32Boxes : public Win32Window {
protected:
    // The next box the window shows is read, and then answered by `answer`.
    void answerNextBox(std::function<void(HWND box)> answer) {
        pending = std::move(answer);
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

    // A dialog box of this thread's, shown: the box, once it is up.
    static BOOL CALLBACK findBox(HWND window, LPARAM found) {
        wchar_t windowClass[16] = {};
        GetClassNameW(window, windowClass, 16);
        if (std::wstring(windowClass) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr || current == nullptr || !current->pending) return;
        KillTimer(nullptr, timer);
        current->seen.caption = windowText(box);
        EnumChildWindows(box, addStaticText, reinterpret_cast<LPARAM>(&current->seen.texts));
        std::exchange(current->pending, nullptr)(box);
    }

    void SetUp() override { current = this; }
    void TearDown() override { current = nullptr; }

    inline static Win32Boxes* current = nullptr;
    std::function<void(HWND)> pending;
};

void press(HWND box, int button) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

TEST_F(Win32Boxes, ErrorShowsTheTextThenTheDetailUnderTheWindowsCaption) {
    answerNextBox([](HWND box) { press(box, IDOK); });
    fmMain.showError("Error open COM3!\r\nAgain", "The port is held by another program.");
    EXPECT_EQ(seen.caption, "Trovex update V1.7");
    EXPECT_EQ(seen.texts,
              (std::vector<std::string>{"Error open COM3!\nAgain\n\nThe port is held by another program."}));
}

TEST_F(Win32Boxes, QuestionAnswersYesOrNo) {
    for (const auto& [button, answer] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
        answerNextBox([button](HWND box) { press(box, button); });
        EXPECT_EQ(fmMain.confirm("Set new address?"), answer);
        EXPECT_EQ(seen.texts, std::vector<std::string>{"Set new address?"});
    }
}

TEST_F(Win32Boxes, InputBoxReturnsTheEditedTextOrNothingWhenCancelled) {
    answerNextBox([](HWND box) {
        setWindowText(GetDlgItem(box, 11), "Новый 12");
        press(box, IDOK);
    });
    EXPECT_EQ(fmMain.inputBox("New address", "Enter the new address:", "5"), "Новый 12");
    EXPECT_EQ(seen.caption, "New address");
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Enter the new address:"});

    answerNextBox([](HWND box) { press(box, IDCANCEL); });
    EXPECT_EQ(fmMain.inputBox("New address", "Enter the new address:", "5"), std::nullopt);
}

}  // namespace
}  // namespace trovex::test
