// The Win32 window's controls, fields, languages and closing, driven through their messages.
#include "tests/support/file_bytes.h"
#include "tests/windows/win32_window_fixture.h"

#include <commctrl.h>

#include <string>

namespace trovex::test {
namespace {

using namespace trovex::win32;

// RECT has no comparison of its own. gtest's templates would look for one in the global namespace
// and miss this one, so the tests compare inside EXPECT_TRUE instead of using EXPECT_EQ.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Failure text as left,top and size: {9, 8, 199, 75} reads "9,8 190x67".
std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

TEST_F(Win32Window, ControlsLieWhereTheTablePutsThemOnThePanel) {
    struct Placed {
        int id;
        RECT place;  // on the panel: its group box's place and its own; bottom 0 for the combo box's own height
    };
    const Placed placed[] = {
        {idGroupBox3, {9, 8, 199, 75}},       {idCbPort, {18, 30, 106, 0}},
        {idBtCOMrescan, {109, 30, 193, 61}},  {idImage, {9, 81, 199, 185}},
        {idBtLoadImage, {26, 101, 181, 134}}, {idBtProg, {26, 140, 181, 173}},
        {idGroupBox1, {239, 8, 400, 75}},     {idBtCheckNetAddr, {334, 27, 391, 52}},
        {idBtIdentify, {334, 53, 391, 71}},   {idGroupBox2, {239, 81, 400, 185}},
        {idBtCheckSN, {335, 103, 392, 136}},  {idBtSetNewNA, {247, 145, 392, 178}},
        {idBtnEnglish, {202, 19, 235, 41}},   {idBtnRussian, {202, 45, 235, 67}},
        {idBtScanCtrl, {142, 199, 199, 230}},
    };
    for (const Placed& expected : placed) {
        // placeOf measures against the control's own parent, and control() falls back to the
        // window, so the places below are panel coordinates only once this holds.
        ASSERT_EQ(GetParent(control(expected.id)), panel()) << expected.id;
        RECT place = placeOf(expected.id);
        if (expected.place.bottom == 0) place.bottom = 0;
        EXPECT_TRUE(place == expected.place) << expected.id << ": " << describe(place);
    }
    // A spin edit is its edit and the arrows inside its right edge, 78 x 33 together.
    for (const auto& [edit, arrows, left, top] :
         {std::tuple{idSeNetAdr, idSeNetAdrArrows, 250, 30}, std::tuple{idSeSN, idSeSNArrows, 250, 103}}) {
        const RECT field = placeOf(edit);
        EXPECT_EQ(field.left, left);
        EXPECT_EQ(field.top, top);
        EXPECT_EQ(field.bottom - field.top, 33);
        EXPECT_EQ(placeOf(arrows).right, left + 78);
    }
    RECT panelArea{};
    GetClientRect(panel(), &panelArea);
    // A child window is drawn only inside its parent's client area. The button starts at 199 and
    // the panel is 193 high, so it exists without showing.
    EXPECT_GE(placeOf(idBtScanCtrl).top, panelArea.bottom) << "clipped by the panel, never seen";
}

TEST_F(Win32Window, PanelKeepsItsHeightAndTheLogViewTakesTheRest) {
    RECT client{};
    GetClientRect(window(), &client);
    // The three bands fill the client area without a gap: 193 for the panel, 406 for the log view
    // and 17 for the status bar make 616.
    EXPECT_TRUE(client == (RECT{0, 0, 408, 616})) << describe(client);
    EXPECT_TRUE(placeOf(idPanel) == (RECT{0, 0, 408, 193})) << describe(placeOf(idPanel));
    EXPECT_TRUE(placeOf(idMemo1) == (RECT{0, 193, 408, 599})) << describe(placeOf(idMemo1));
    EXPECT_TRUE(placeOf(idStatusBar) == (RECT{0, 599, 408, 616})) << describe(placeOf(idStatusBar));

    RECT frame{};
    GetWindowRect(window(), &frame);
    // SetWindowPos takes the outer size, so the growth is added to the frame's size; with
    // unchanged borders the client area grows by the same 100 x 50. The log view gets all 50 of
    // the height: 406 becomes 456, from 193 to 649.
    SetWindowPos(window(), nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(placeOf(idPanel) == (RECT{0, 0, 508, 193})) << describe(placeOf(idPanel));
    EXPECT_TRUE(placeOf(idMemo1) == (RECT{0, 193, 508, 649})) << describe(placeOf(idMemo1));
    EXPECT_TRUE(placeOf(idStatusBar) == (RECT{0, 649, 508, 666})) << describe(placeOf(idStatusBar));
}

TEST_F(Win32Window, StartsAsTheDiscoveryLeftIt) {
    EXPECT_EQ(SendMessageW(control(idCbPort), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(text(idCbPort), "COM1");
    EXPECT_EQ(fmMain.lineCount(), 3);
    EXPECT_EQ(fmMain.lastLine(), "Available 1 converter(s).");
    EXPECT_EQ(text(idSeNetAdr), "0");
    EXPECT_EQ(text(idSeSN), "1");
    EXPECT_EQ(text(idBtCheckNetAddr), "Scan");
    EXPECT_FALSE(IsWindowEnabled(control(idBtProg)));
    // The style bit is the button's own state; IsWindowVisible would also be false whenever a
    // parent is hidden.
    EXPECT_FALSE(GetWindowLongPtrW(control(idBtIdentify), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(win32::windowText(window()), "Trovex update V1.7");
    // The test program carries no version: the label stands alone, centred.
    wchar_t version[64] = {};
    // SB_GETTEXTW is told no buffer size, so the array has to be large enough for the whole text.
    // The leading tab is the status bar's mark for centred text.
    SendMessageW(control(idStatusBar), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(version));
    EXPECT_EQ(std::wstring(version), L"\tVersion ");
    EXPECT_TRUE(fmMain.writeLogInfoTicked());
}

// What is typed counts while it is a number in range, and is brought into range when read.
TEST_F(Win32Window, NumberFieldsTakeWhatIsTypedAndTheCaptionRuleFollows) {
    struct Typed {
        int field;
        const char* text;
        const char* captionWhileTyped;
        int read;
        const char* captionOnceRead;
    };
    // The rows build on one another, since the window keeps the last value that counted. "300" is
    // out of range, so the caption follows the 0 before it until reading makes it 255; "x1" is no
    // number and leaves that 255; "-7" shows "Check" for the 255 until reading makes it 0. The
    // serial-number rows show "Scan" because the address is then 0.
    const Typed cases[] = {
        {idSeNetAdr, "5", "Check", 5, "Check"},    {idSeNetAdr, "0", "Scan", 0, "Scan"},
        {idSeNetAdr, "300", "Scan", 255, "Check"}, {idSeNetAdr, "x1", "Check", 255, "Check"},
        {idSeNetAdr, "-7", "Check", 0, "Scan"},    {idSeSN, "70000", "Scan", 65535, "Scan"},
        {idSeSN, "0", "Scan", 1, "Scan"},
    };
    for (const Typed& c : cases) {
        type(c.field, c.text);
        EXPECT_EQ(text(idBtCheckNetAddr), c.captionWhileTyped) << c.text;
        // Reading writes the corrected number back to the field, so the caption for the typed text
        // has to be checked before this and the rest after it.
        const int read = c.field == idSeSN ? fmMain.serialNo() : fmMain.netAdr();
        EXPECT_EQ(read, c.read) << c.text;
        EXPECT_EQ(text(c.field), std::to_string(c.read)) << c.text;
        EXPECT_EQ(text(idBtCheckNetAddr), c.captionOnceRead) << c.text;
        EXPECT_EQ((GetWindowLongPtrW(control(idBtIdentify), GWL_STYLE) & WS_VISIBLE) != 0,
                  std::string(c.captionOnceRead) == "Check")
            << c.text;
    }
}

// Focus needs the window shown and active.
TEST_F(Win32Window, LeavingANumberFieldBringsItIntoRangeAndSpeedButtonsLeaveTheFocusAlone) {
    fmMain.show(SW_SHOW);
    SetForegroundWindow(window());
    SetFocus(control(idSeNetAdr));
    ASSERT_EQ(GetFocus(), control(idSeNetAdr));

    // Pressed and released away from it: no click, and the field being edited keeps the focus.
    SendMessageW(control(idBtCheckNetAddr), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control(idBtCheckNetAddr), WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    EXPECT_EQ(GetFocus(), control(idSeNetAdr));

    type(idSeNetAdr, "300");
    // Neither netAdr() nor an arrow is used here, so the change from 300 to 255 comes from the
    // field losing the focus.
    SetFocus(control(idMemo1));
    EXPECT_EQ(text(idSeNetAdr), "255");
    EXPECT_EQ(text(idBtCheckNetAddr), "Check");
}

TEST_F(Win32Window, ArrowsStepTheFieldWithinItsRange) {
    // Presses in the middle of the width, 1 pixel below the top for up and 2 above the bottom for
    // down. The release follows at once, so that the press counts as a single step.
    const auto pressArrow = [this](int arrows, bool up) {
        RECT area{};
        GetClientRect(control(arrows), &area);
        const LPARAM at = MAKELPARAM(area.right / 2, up ? 1 : area.bottom - 2);
        SendMessageW(control(arrows), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(control(arrows), WM_LBUTTONUP, 0, at);
    };
    pressArrow(idSeNetAdrArrows, true);
    EXPECT_EQ(text(idSeNetAdr), "1");
    EXPECT_EQ(text(idBtCheckNetAddr), "Check") << "an arrow's change reaches the caption rule";
    pressArrow(idSeNetAdrArrows, false);
    pressArrow(idSeNetAdrArrows, false);
    EXPECT_EQ(fmMain.netAdr(), 0) << "stops at the range's end";
    type(idSeNetAdr, "400");
    // 400 becomes 255 and cannot step higher; a step from the last value that counted, 0, would
    // have given 1.
    pressArrow(idSeNetAdrArrows, true);
    EXPECT_EQ(text(idSeNetAdr), "255") << "what was typed is brought into range first";
}

TEST_F(Win32Window, RussianSwitchesCaptionsAndTheCatalogueCharacterSets) {
    click(idBtnRussian);
    EXPECT_EQ(text(idGroupBox2), "Заводской №");
    EXPECT_EQ(text(idBtCOMrescan), "Обновить");
    EXPECT_EQ(text(idBtCheckNetAddr), "Поиск");
    EXPECT_EQ(fmMain.caption(FormControl::ppmWriteLogInfo), "Вести LOG");

    struct Font {
        int id;
        const wchar_t* face;
        LONG height;
        LONG weight;
        BYTE russianCharset;
    };
    // The character sets are those expected after the switch to Russian. A negative height asks
    // for the height of the characters, without the cell's internal leading.
    const Font fonts[] = {
        {idGroupBox1, L"Tahoma", -15, FW_BOLD, DEFAULT_CHARSET},
        {idGroupBox2, L"Tahoma", -15, FW_BOLD, RUSSIAN_CHARSET},
        {idBtCheckSN, L"Tahoma", -15, FW_BOLD, RUSSIAN_CHARSET},
        {idBtSetNewNA, L"Tahoma", -15, FW_BOLD, RUSSIAN_CHARSET},  // its group box's
        {idBtIdentify, L"Tahoma", -11, FW_NORMAL, DEFAULT_CHARSET},
        {idSeSN, L"Impact", -19, FW_NORMAL, RUSSIAN_CHARSET},
        {idCbPort, L"Impact", -19, FW_NORMAL, RUSSIAN_CHARSET},
        {idBtnRussian, L"Tahoma", -11, FW_NORMAL, DEFAULT_CHARSET},
        {idMemo1, L"Courier New", -12, FW_NORMAL, RUSSIAN_CHARSET},
        {idStatusBar, L"Tahoma", -11, FW_NORMAL, RUSSIAN_CHARSET},
    };
    const auto fontOf = [this](int id) {
        LOGFONTW font{};
        // WM_GETFONT hands out the font the control is using; its description is copied into the
        // LOGFONTW, and the font must not be deleted here.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(id), WM_GETFONT, 0, 0)), sizeof font, &font);
        return font;
    };
    for (const Font& expected : fonts) {
        const LOGFONTW font = fontOf(expected.id);
        EXPECT_EQ(std::wstring(font.lfFaceName), expected.face) << expected.id;
        EXPECT_EQ(font.lfHeight, expected.height) << expected.id;
        EXPECT_EQ(font.lfWeight, expected.weight) << expected.id;
        EXPECT_EQ(font.lfCharSet, expected.russianCharset) << expected.id;
    }

    click(idBtnEnglish);
    EXPECT_EQ(text(idGroupBox2), "Serial number");
    EXPECT_EQ(fontOf(idGroupBox2).lfCharSet, DEFAULT_CHARSET);
}

TEST_F(Win32Window, CtrlLTogglesWritingTheLogFile) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as down. The state belongs to this thread and has to stay set until
    // processMessages has handled the key, so Ctrl is released after that call.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // Posted, so that it passes through the message loop as a real key does; a sent message would
    // go straight to the log view's window procedure.
    PostMessageW(control(idMemo1), WM_KEYDOWN, 'L', 0);
    fmMain.processMessages();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_FALSE(fmMain.writeLogInfoTicked());

    SendMessageW(window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(fileBytes(folder.path() / "TrovexUpdate.log").find("Stop program"), std::string::npos);
}

TEST_F(Win32Window, ClosingWritesTheStopLineAndEndsTheMessageLoop) {
    SendMessageW(window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window()));
    EXPECT_NE(fileBytes(folder.path() / "TrovexUpdate.log").find("------ Stop program  ------\r\n"), std::string::npos);
    // The window is already gone, so the loop has to find its end waiting; otherwise it would sit
    // waiting for messages.
    EXPECT_EQ(fmMain.runMessageLoop(), 0);
}

// The close arrives at the scan's first message point: the scan stops, and the window closes
// once it has ended, the stop line last in the log file.
TEST_F(Win32Window, ClosingDuringAScanStopsItAndClosesAfterwards) {
    // Posted, so it stays in the queue until the scan itself handles messages; sent, it would be
    // handled before the scan began.
    PostMessageW(window(), WM_CLOSE, 0, 0);
    // The click returns when the scan is over, so the checks after it see the scan broken off and
    // the close still to come.
    click(idBtCheckNetAddr);  // address 0: the scan
    EXPECT_TRUE(IsWindow(window())) << "not while the scan ran";
    EXPECT_EQ(fmMain.lastLine(), "Scan breaking!");

    fmMain.processMessages();
    EXPECT_FALSE(IsWindow(window()));
    EXPECT_TRUE(fileBytes(folder.path() / "TrovexUpdate.log").ends_with(" | ------ Stop program  ------\r\n"));
    EXPECT_EQ(fmMain.runMessageLoop(), 0);
}

}  // namespace
}  // namespace trovex::test
