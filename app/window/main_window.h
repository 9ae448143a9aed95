/*
 * Declares a window that plays three parts at once: the Qt main window, the form that the shared
 * handlers read and change, and the operator that running operations write to. The create
 * functions build the controls and store them in the pointers at the end of the class. Captions
 * and fonts then reach those controls by identifier, through controlObject. The current language
 * lives in the handlers, not in the window.
 */
#pragma once

#include "app/form/main_form.h"
#include "app/form/main_form_handlers.h"
#include "core/operator.h"
#include "core/shell/progress_lines.h"
#include "link/serial_facility.h"

#include <QMainWindow>

#include <filesystem>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace trovex::qt {

class LogView;
class NumberField;

// The main window fmMain in Qt: its form, and the operator the operations talk to; its events go
// to the handlers every window shares.
class TfmMain : public QMainWindow, public Operator, public MainForm {
    Q_OBJECT

public:
    // `logFolder` is where the log file goes, chosen once at start-up (core/shell/log_folder.h).
    explicit TfmMain(SerialFacility& serial, std::filesystem::path logFolder, QWidget* parent = nullptr);

    Language language() const { return handlers_.language(); }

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
    // Qt shows Cyrillic in any font, so the character set needs nothing here.
    void setControlFont(FormControl control, std::string_view family, FontCharset charset) override;

    void setIdentifyVisible(bool visible) override;
    void enableProg() override;
    void setVersionText(std::string_view text) override;
    bool writeLogInfoTicked() const override;
    void closeWindow() override;

protected:
    // During an operation it stops the operation and closes once that has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    // Builds the panel and the log first, then hands the panel to the functions below as the
    // parent of their controls.
    void createControls();
    void createPortGroup(QWidget* panel);
    void createFirmwareGroup(QWidget* panel);
    void createNetworkAddressGroup(QWidget* panel);
    void createSerialNumberGroup(QWidget* panel);
    void createPanelButtons(QWidget* panel);
    // Attaches the menu to the widgets the panel holds at that moment, so it has to run after the
    // functions that fill the panel.
    void createLogMenu(QWidget* panel);
    void createStatusBar();
    void connectHandlers();
    // The widget or menu item that is `control`.
    QObject* controlObject(FormControl control) const;

    // Held by reference and not owned: it must outlive the window, because the port box asks it
    // for a path whenever its text changes.
    SerialFacility& serial_;
    // Members are initialised in declaration order, so while this one is constructed the control
    // pointers below are not yet set. Its constructor must not reach for a control through the
    // form.
    MainFormHandlers handlers_;

    // The pointers stay null until createControls has run. Each control belongs to its Qt parent,
    // which deletes it, so nothing here may be deleted by hand.
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QComboBox* cbPort = nullptr;
    QToolButton* btCOMrescan = nullptr;
    // A group box that frames the two firmware buttons, not a picture.
    QGroupBox* Image = nullptr;
    QToolButton* btLoadImage = nullptr;
    QToolButton* btProg = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    NumberField* seNetAdr = nullptr;
    QToolButton* btCheckNetAddr = nullptr;
    QToolButton* btIdentify = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    NumberField* seSN = nullptr;
    QToolButton* btCheckSN = nullptr;
    QToolButton* btSetNewNA = nullptr;
    QPushButton* btnEnglish = nullptr;
    QPushButton* btnRussian = nullptr;
    QToolButton* btScanCtrl = nullptr;
    LogView* Memo1 = nullptr;
    QLabel* versionPanel = nullptr;
    QLabel* emptyPanel = nullptr;
    QMenu* ppmLog = nullptr;
    QAction* ppmWriteLogInfo = nullptr;
};

}  // namespace trovex::qt
