#include "app/window/main_window.h"

#include "app/window/file_version.h"
#include "app/window/log_view.h"
#include "app/window/number_field.h"
#include "app/window/qt_text.h"
#include "core/shell/box_text.h"
#include "core/shell/field_rules.h"
#include "core/shell/file_filter.h"
#include "core/shell/image_folder.h"
#include "core/shell/log_file.h"
#include "device/address_change.h"
#include "device/door_opening.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "firmware/image_load.h"
#include "firmware/update.h"
#include "link/converter_discovery.h"
#include "link/network/network_address.h"
#include "scan/bus_scan.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

namespace trovex {
namespace {

bool canTakeFocus(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

// The project's icon in every size the window carries (:/icons/SIZE/), for its title bar, the
// task bar and the window switcher.
QIcon projectIcon() {
    QIcon icon;
    for (const QString& size : QDir(":/icons").entryList()) icon.addFile(":/icons/" + size + "/trovex-update.png");
    return icon;
}

}  // namespace

TfmMain::TfmMain(SerialFacility& serial, std::filesystem::path logFolder, QWidget* parent)
    : QMainWindow(parent), serial_(serial), logFolder_(std::move(logFolder)) {
    setObjectName("fmMain");
    setWindowIcon(projectIcon());
    createControls();
    applyCaptions();
    applyFonts();
    connectHandlers();
    if (const QScreen* display = screen()) {
        move(display->availableGeometry().center() - rect().center());
    }
    FormCreate(this);
}

void TfmMain::connectHandlers() {
    connect(seNetAdr, &QSpinBox::valueChanged, this, [this] { seNetAdrChange(seNetAdr); });
    connect(Memo1, &LogView::doubleClicked, this, [this] { Memo1DblClick(Memo1); });
    connect(btnEnglish, &QPushButton::clicked, this, [this] { btnEnglishClick(btnEnglish); });
    connect(btnRussian, &QPushButton::clicked, this, [this] { btnRussianClick(btnRussian); });
    connect(btCOMrescan, &QToolButton::clicked, this, [this] { btCOMrescanClick(btCOMrescan); });
    connect(btCheckNetAddr, &QToolButton::clicked, this, [this] { btCheckNetAddrClick(btCheckNetAddr); });
    connect(btCheckSN, &QToolButton::clicked, this, [this] { btCheckSNClick(btCheckSN); });
    connect(btSetNewNA, &QToolButton::clicked, this, [this] { btSetNewNAClick(btSetNewNA); });
    connect(btIdentify, &QToolButton::clicked, this, [this] { btIdentifyClick(btIdentify); });
    connect(btLoadImage, &QToolButton::clicked, this, [this] { btLoadImageClick(btLoadImage); });
    connect(btProg, &QToolButton::clicked, this, [this] { btProgClick(btProg); });
    connect(btScanCtrl, &QToolButton::clicked, this, [this] { btScanCtrlClick(btScanCtrl); });
}

// --- Lifecycle and handlers ---

void TfmMain::FormCreate(QObject*) {
    WriteLog(text(TextId::startBanner));
    btCOMrescanClick(nullptr);
    versionPanel->setText(toQString(text(TextId::versionLabel) + GetFileVersionText()));
}

void TfmMain::FormClose(QObject*) { WriteLog(text(TextId::stopBanner)); }

void TfmMain::closeEvent(QCloseEvent* event) {
    if (!running_.empty()) {
        // The operation ends first, with its port closed and its last lines written.
        closeAsked_ = true;
        for (RunningOperation* operation : running_) operation->stop.request();
        event->ignore();
        return;
    }
    FormClose(this);
    event->accept();
}

template <typename Operation>
auto TfmMain::runOperation(Operation operation) {
    RunningOperation running{{portName(), linkMode_}, {}};
    running_.push_back(&running);
    OperationContext ctx(*this, serial_, running.bus, running.stop);
    auto outcome = operation(ctx);
    running_.pop_back();
    linkMode_ = running.bus.linkMode;
    return outcome;
}

void TfmMain::closeIfAsked() {
    if (closeAsked_ && running_.empty()) close();
}

void TfmMain::seNetAdrChange(QObject*) {
    const NetAdrCaption rule = netAdrCaption(seNetAdr->value());
    btCheckNetAddr->setText(toQString(text(rule.caption)));
    btIdentify->setVisible(rule.identifyVisible);
}

void TfmMain::Memo1DblClick(QObject*) { Memo1->clearLines(); }

void TfmMain::btnEnglishClick(QObject*) { switchLanguage(Language::English); }

void TfmMain::btnRussianClick(QObject*) { switchLanguage(Language::Russian); }

// A null sender means start-up: the focus then stays where it is.
void TfmMain::btCOMrescanClick(QObject* sender) {
    // The system does not list a network port: the one typed in the box is probed with its ports.
    std::vector<std::string> typed;
    if (namesNetworkPort(portName())) typed.push_back(portName());
    clearPorts();
    const std::vector<std::string> ports = discoverConverters(*this, serial_, typed);
    for (const std::string& port : ports) addPort(port);
    selectFirstPort();
    if (sender != nullptr) focusPorts();
}

void TfmMain::btCheckNetAddrClick(QObject*) {
    const int address = netAdr();
    if (address == 0) {
        btScanCtrlClick(btCheckNetAddr);
        return;
    }
    const auto report = runOperation([address](OperationContext& ctx) { return checkNetAddr(ctx, address); });
    if (report && report->serialNo) setSerialNo(*report->serialNo);
    closeIfAsked();
}

void TfmMain::btCheckSNClick(QObject*) {
    const int serial = serialNo();
    const auto report = runOperation([serial](OperationContext& ctx) { return checkSN(ctx, serial); });
    if (report && report->netAdr) setNetAdr(*report->netAdr);
    closeIfAsked();
}

void TfmMain::btSetNewNAClick(QObject*) {
    const int serial = serialNo();
    const int shown = netAdr();
    const AddressChangeOutcome outcome =
        runOperation([serial, shown](OperationContext& ctx) { return setNewNetAdr(ctx, serial, shown); });
    if (outcome.changedTo) setNetAdr(*outcome.changedTo);
    closeIfAsked();
}

void TfmMain::btIdentifyClick(QObject*) {
    const int address = netAdr();
    runOperation([address](OperationContext& ctx) { return openDoor(ctx, address); });
    closeIfAsked();
}

// One image per run: once one is accepted the button shows its description again.
void TfmMain::btLoadImageClick(QObject*) {
    if (!imageInfo_.empty()) {
        showImageInfo(*this, imageInfo_);
        return;
    }
    ImageLoadOutcome outcome = loadImage(*this, imageFolder());
    if (!outcome.accepted) return;
    imageInfo_ = outcome.description;
    image_ = std::move(outcome.image);
    setWindowCaption(windowCaption() + "  <" + std::filesystem::path(outcome.path).filename().string() + ">");
    btLoadImage->setText(toQString(text(TextId::viewInfoCaption)));
    btProg->setEnabled(true);
}

void TfmMain::btProgClick(QObject*) {
    const int serial = serialNo();
    const int address = netAdr();
    runOperation(
        [this, serial, address](OperationContext& ctx) { return updateFirmware(ctx, image_, serial, address); });
    closeIfAsked();
}

// A click while a scan runs only asks it to stop; the scan ends at its next test.
void TfmMain::btScanCtrlClick(QObject*) {
    if (scanStop_ != nullptr) {
        scanStop_->request();
        return;
    }
    btCheckNetAddr->setText(toQString(text(TextId::stopCaption)));
    runOperation([this](OperationContext& ctx) {
        scanStop_ = &running_.back()->stop;
        const ScanOutcome outcome = scanBus(ctx);
        scanStop_ = nullptr;
        return outcome;
    });
    btCheckNetAddr->setText(toQString(text(TextId::scanCaption)));
    closeIfAsked();
}

// --- Operator: texts and the log ---

std::string TfmMain::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void TfmMain::focusLog() { Memo1->focusIfPossible(); }
void TfmMain::clearLog() { Memo1->clearLines(); }
void TfmMain::addLine(std::string_view line) { Memo1->addLine(line); }
int TfmMain::lineCount() const { return Memo1->lineCount(); }
std::string TfmMain::lastLine() const { return Memo1->lastLine(); }
void TfmMain::replaceLastLine(std::string_view line) { Memo1->replaceLastLine(line); }
void TfmMain::deleteLastLine() { Memo1->deleteLastLine(); }
void TfmMain::beginUpdate() { Memo1->beginUpdate(); }
void TfmMain::endUpdate() { Memo1->endUpdate(); }

void TfmMain::WriteLog(std::string_view text) {
    if (ppmWriteLogInfo->isChecked()) {
        appendLogLine(logFolder_, this->text(TextId::logFileName), this->text(TextId::logTimeFormat), text);
    }
}

// --- Operator: boxes and messages ---

void TfmMain::showError(std::string_view text, std::string_view detail) {
    QMessageBox box(QMessageBox::Critical, toQString(catalogue::caption("TfmMain", language_)),
                    toQString(boxText(text)), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(toQString(boxText(detail)));
    box.exec();
}

bool TfmMain::confirm(std::string_view text) {
    QMessageBox box(QMessageBox::Question, toQString(catalogue::caption("TfmMain", language_)),
                    toQString(boxText(text)), QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> TfmMain::inputBox(std::string_view caption, std::string_view prompt,
                                             std::string_view defaultText) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(toQString(caption));
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(defaultText));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return toStdString(dialog.textValue());
}

std::optional<std::string> TfmMain::openFile(const OpenFileRequest& request) {
    QFileDialog dialog(this, toQString(request.title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : nameFilters(request.filter)) {
        filters.append(toQString(filter));
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(toQString(request.defaultExtension));
    dialog.setOption(QFileDialog::ReadOnly, request.readOnly);
    dialog.setDirectory(toQString(request.initialFolder));
    dialog.selectFile(toQString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return toStdString(dialog.selectedFiles().constFirst());
}

void TfmMain::processMessages() { QCoreApplication::processEvents(); }

// --- The form ---

std::string TfmMain::portName() const { return toStdString(cbPort->currentText()); }

void TfmMain::clearPorts() {
    cbPort->clear();
    cbPort->clearEditText();
}

void TfmMain::addPort(std::string_view name) {
    // Adding an item leaves the selection and the text alone; Qt would select the first one.
    const int index = cbPort->currentIndex();
    const QString current = cbPort->currentText();
    cbPort->addItem(toQString(name));
    if (cbPort->currentIndex() != index) {
        cbPort->setCurrentIndex(index);
        cbPort->setEditText(current);
    }
}

int TfmMain::portCount() const { return cbPort->count(); }

void TfmMain::selectFirstPort() {
    if (cbPort->count() > 0) {
        cbPort->setCurrentIndex(0);
        cbPort->setEditText(cbPort->itemText(0));
    }
}

void TfmMain::focusPorts() {
    if (canTakeFocus(cbPort)) {
        cbPort->setFocus();
    }
}

int TfmMain::netAdr() const { return seNetAdr->committedValue(); }
void TfmMain::setNetAdr(int value) { seNetAdr->setValue(value); }
int TfmMain::serialNo() const { return seSN->committedValue(); }
void TfmMain::setSerialNo(int value) { seSN->setValue(value); }

std::string TfmMain::windowCaption() const { return toStdString(windowTitle()); }
void TfmMain::setWindowCaption(std::string_view caption) { setWindowTitle(toQString(caption)); }

}  // namespace trovex
