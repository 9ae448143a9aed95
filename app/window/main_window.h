#pragma once

#include "core/catalogue/catalogue.h"
#include "core/operator.h"
#include "core/stop_request.h"
#include "firmware/loaded_image.h"
#include "link/bus_session.h"
#include "link/operation_context.h"
#include "link/serial_facility.h"

#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The main window fmMain: its form, its handlers, and the operator the operations talk to.
class TfmMain : public QMainWindow, public Operator {
    Q_OBJECT

public:
    // `logFolder` is where the log file goes, chosen once at start-up (core/shell/log_folder.h).
    explicit TfmMain(SerialFacility& serial, std::filesystem::path logFolder, QWidget* parent = nullptr);

    Language language() const { return language_; }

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

    void WriteLog(std::string_view text) override;

    void showError(std::string_view text, std::string_view detail = {}) override;
    bool confirm(std::string_view text) override;
    std::optional<std::string> inputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    std::optional<std::string> openFile(const OpenFileRequest& request) override;

    void processMessages() override;

    // --- The form ---
    std::string portName() const;  // the text of cbPort
    void clearPorts();             // items and text
    void addPort(std::string_view name);
    int portCount() const;
    void selectFirstPort();
    void focusPorts();  // only when the list can take the focus

    // seNetAdr (0..255); setting it runs the caption rule. seSN keeps within 1..65535.
    // Reading a field brings what was typed into its range first.
    int netAdr() const;
    void setNetAdr(int value);
    int serialNo() const;
    void setSerialNo(int value);

    std::string windowCaption() const;
    void setWindowCaption(std::string_view caption);

protected:
    // During an operation it stops the operation and closes once that has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    // What one operation works on while it runs: its own copy of the bus, its stop request.
    struct RunningOperation {
        BusSession bus;
        StopRequest stop;
    };

    // Runs `operation` on the port in cbPort, in the link mode kept from the last one; keeps
    // the mode it leaves. Closes the window afterwards when that was asked meanwhile.
    template <typename Operation>
    auto runOperation(Operation operation);
    void closeIfAsked();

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
    std::filesystem::path logFolder_;
    std::int32_t linkMode_ = cmNormal;  // the bus's link mode, kept from one operation to the next
    std::vector<RunningOperation*> running_;  // the innermost last: a click nests an operation
    StopRequest* scanStop_ = nullptr;  // the running scan's, which its button's second click requests
    bool closeAsked_ = false;
    std::optional<LoadedImage> image_;
    std::string imageInfo_;  // the accepted image's description; empty until one is accepted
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
