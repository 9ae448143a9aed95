#pragma once

// The main window's control IDs, fixed so that a program driving the window (its end-to-end
// test) finds each control with GetDlgItem on the control's parent.
namespace trovex::win32 {

// Children of the main window.
inline constexpr int idPanel = 100;
inline constexpr int idMemo1 = 101;
inline constexpr int idStatusBar = 102;

// Children of the panel.
inline constexpr int idGroupBox3 = 110;
inline constexpr int idCbPort = 111;
inline constexpr int idBtCOMrescan = 112;
inline constexpr int idImage = 113;
inline constexpr int idBtLoadImage = 114;
inline constexpr int idBtProg = 115;
inline constexpr int idGroupBox1 = 116;
inline constexpr int idSeNetAdr = 117;  // the spin edit's text field; its arrows follow it
inline constexpr int idSeNetAdrArrows = 118;
inline constexpr int idBtCheckNetAddr = 119;
inline constexpr int idBtIdentify = 120;
inline constexpr int idGroupBox2 = 121;
inline constexpr int idSeSN = 122;
inline constexpr int idSeSNArrows = 123;
inline constexpr int idBtCheckSN = 124;
inline constexpr int idBtSetNewNA = 125;
inline constexpr int idBtnEnglish = 126;
inline constexpr int idBtnRussian = 127;
inline constexpr int idBtScanCtrl = 128;

// The context menu's item, and the command its Ctrl+L sends.
inline constexpr int idPpmWriteLogInfo = 200;

// The class of the main window, which a driver may look for beside its caption.
inline constexpr wchar_t mainWindowClass[] = L"TrovexUpdateMain";

}  // namespace trovex::win32
