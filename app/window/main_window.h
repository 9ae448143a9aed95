#pragma once

#include "core/catalogue/catalogue.h"
#include "core/shared_state.h"
#include "core/window.h"
#include "link/operation_context.h"
#include "link/serial_facility.h"

#include <QMainWindow>

#include <filesystem>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace trovex {

class LogView;
class NumberField;

// The main window fmMain: its controls, the shared state and the operations' window.
class TfmMain : public QMainWindow, public Window {
    Q_OBJECT

public:
    // `logFolder` is where the log file goes, chosen once at start-up (core/shell/log_folder.h).
    explicit TfmMain(SerialFacility& serial, std::filesystem::path logFolder, QWidget* parent = nullptr);

    OperationContext context();
    Language language() const { return language_; }

    // --- Window ---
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

    void WriteLog(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;
    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

    void processMessages() override;

    std::string portName() const override;
    void clearPorts() override;
    void addPort(std::string_view name) override;
    int portCount() const override;
    void selectFirstPort() override;
    void focusPorts() override;

    int netAdr() const override;
    void setNetAdr(int value) override;
    int serialNo() const override;
    void setSerialNo(int value) override;

    void setCheckNetAddrCaption(std::string_view caption) override;
    void setLoadImageCaption(std::string_view caption) override;
    void setProgEnabled(bool enabled) override;
    std::string windowCaption() const override;
    void setWindowCaption(std::string_view caption) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createPortGroup(QWidget* panel);
    void createFirmwareGroup(QWidget* panel);
    void createNetworkAddressGroup(QWidget* panel);
    void createSerialNumberGroup(QWidget* panel);
    void createPanelButtons(QWidget* panel);
    void createLogMenu(QWidget* panel);
    void createStatusBar();
    void connectHandlers();

    void FormCreate(QObject* sender);
    void FormClose(QObject* sender);
    void seNetAdrChange(QObject* sender);
    void Memo1DblClick(QObject* sender);
    void btnEnglishClick(QObject* sender);
    void btnRussianClick(QObject* sender);
    void btCOMrescanClick(QObject* sender);
    void btCheckNetAddrClick(QObject* sender);
    void btCheckSNClick(QObject* sender);
    void btSetNewNAClick(QObject* sender);
    void btIdentifyClick(QObject* sender);
    void btLoadImageClick(QObject* sender);
    void btProgClick(QObject* sender);
    // Starts the bus scan, or asks the running one to stop.
    void btScanCtrlClick(QObject* sender);

    void switchLanguage(Language language);
    void applyCaptions();
    void applyFonts();

    SerialFacility& serial_;
    SharedState state_;
    std::filesystem::path logFolder_;
    Language language_ = Language::English;

    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QComboBox* cbPort = nullptr;
    QToolButton* btCOMrescan = nullptr;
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

}  // namespace trovex
