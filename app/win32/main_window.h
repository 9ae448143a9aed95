#pragma once

#include "app/form/main_form.h"
#include "app/form/main_form_handlers.h"
#include "app/win32/font_set.h"
#include "app/win32/log_view.h"
#include "app/win32/spin_edit.h"
#include "core/operator.h"
#include "core/shell/progress_lines.h"
#include "link/serial_facility.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trovex::win32 {

// What a named control is, for its caption and its font.
enum class ControlKind { Panel, GroupBox, SpeedButton, PushButton, PortBox, SpinEdit, LogView, StatusBar };

// The main window fmMain in Win32: its form, and the operator the operations talk to; its
// events go to the handlers every window shares.
class TfmMain : public Operator, public MainForm {
public:
    // `logFolder` is where the log file goes, chosen once at start-up (core/shell/log_folder.h).
    // The window is made hidden, its start-up (the discovery) run.
    TfmMain(SerialFacility& serial, std::filesystem::path logFolder);
    ~TfmMain() override;
    TfmMain(const TfmMain&) = delete;
    TfmMain& operator=(const TfmMain&) = delete;

    HWND handle() const { return window_; }
    void show(int how);
    // Runs the window's messages until it has been closed; the program's exit code.
    int runMessageLoop();

    // --- Operator ---
    std::string text(TextId id) const override;

    void focusLog() override;
    void clearLog() override;
    void addLine(std::string_view line) override;
    int lineCount() const override;
    std::string lastLine() const override;
    void replaceLastLine(std::string_view line) override;
    void deleteLastLine() override;
    void beginUpdate() override;
    void endUpdate() override;
    void showProgress(const Progress& progress) override;

    void addLogFileLine(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;

    void processMessages() override;

    // --- FormDialogs ---
    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

    // --- MainForm ---
    std::string portName() const override;
    void clearPorts() override;
    void addPort(std::string_view name) override;
    void selectFirstPort() override;
    void focusPorts() override;

    int netAdr() override;
    void setNetAdr(int value) override;
    int serialNo() override;
    void setSerialNo(int value) override;

    std::string caption(FormControl control) const override;
    void setCaption(FormControl control, std::string_view caption) override;
    void setControlFont(FormControl control, std::string_view family, FontCharset charset) override;

    void setIdentifyVisible(bool visible) override;
    void enableProg() override;
    void setVersionText(std::string_view text) override;
    bool writeLogInfoTicked() const override;
    void closeWindow() override;

private:
    // A control of the form, with the one its font follows.
    struct NamedControl {
        FormControl control;
        FormControl parent;
        ControlKind kind;
        FontSize fontSize;
        HWND handle;
    };

    // A family and character set the catalogue gave a control, which its children follow.
    struct FontChoice {
        std::string family;
        FontCharset charset;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK panelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(WORD id, WORD code);
    std::optional<LRESULT> onNotify(const NMHDR& header, LPARAM lParam);
    std::optional<LRESULT> onEditColour(HDC dc, HWND edit) const;
    void onContextMenu(HWND target, LPARAM at);
    void dispatch(MSG& message);

    // main_window_controls.cpp
    void createWindow();
    void createControls();
    void createPanelControls();
    void createSpinEdit(FormControl control, Placement placement);
    void createLogMenu();
    void layOut();
    void toggleWriteLogInfo();
    const NamedControl* findControl(FormControl control) const;

    // main_window_language.cpp
    void applyFonts();
    FontChoice fontChoiceOf(FormControl control) const;

    MainFormHandlers handlers_;
    HWND window_ = nullptr;
    HWND Panel1 = nullptr;
    HWND cbPort = nullptr;
    HWND btIdentify = nullptr;
    HWND btProg = nullptr;
    HWND sbBar = nullptr;
    std::unique_ptr<LogView> Memo1;
    std::unique_ptr<SpinEdit> seNetAdr;
    std::unique_ptr<SpinEdit> seSN;
    std::vector<NamedControl> controls_;
    HMENU ppmLog = nullptr;
    std::string writeLogInfoCaption_;
    bool writeLogInfo_ = true;
    HACCEL accelerators_ = nullptr;
    FontSet fonts_;
    std::map<FormControl, FontChoice> fontChoices_;
};

}  // namespace trovex::win32
