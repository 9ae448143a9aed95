/*
 * Joins the Qt main window to handlers_. Signals from the controls go to the handlers, which work
 * the window in turn through the interfaces it hands them as *this. Log calls pass to Memo1,
 * questions and errors run as modal dialogs, and the form calls read and set the fields. Text is
 * converted between std::string and QString at this border.
 */
#include "app/window/main_window.h"

#include "app/window/file_version.h"
#include "app/window/log_view.h"
#include "app/window/number_field.h"
#include "app/window/qt_text.h"
#include "core/shell/box_text.h"
#include "core/shell/file_filter.h"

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

namespace trovex::qt {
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

// The handlers receive this window before its controls exist, so nothing may call back into the
// form until createControls has run. Captions need the controls, and signals are connected only
// after the language is applied. FormCreate comes last, when the form is complete and connected.
TfmMain::TfmMain(SerialFacility& serial, std::filesystem::path logFolder, QWidget* parent)
    : QMainWindow(parent), serial_(serial), handlers_(*this, *this, serial, std::move(logFolder)) {
    setObjectName("fmMain");
    setWindowIcon(projectIcon());
    createControls();
    handlers_.applyLanguage();
    connectHandlers();
    if (const QScreen* display = screen()) {
        // Subtracting the window's own centre gives its top left corner. A window of 800 by 600 in
        // an area of 1920 by 1040 at the origin goes to 959 - 399 = 560 and 519 - 299 = 220.
        move(display->availableGeometry().center() - rect().center());
    }
    handlers_.FormCreate(GetFileVersionText());
}

void TfmMain::connectHandlers() {
    // The lambdas refer to the member handlers_ itself, not to this local name, so they stay valid
    // after the method returns. With this as context, the connections end with the window.
    MainFormHandlers& on = handlers_;
    connect(seNetAdr, &QSpinBox::valueChanged, this, [&on](int value) { on.seNetAdrChange(value); });
    connect(Memo1, &LogView::doubleClicked, this, [&on] { on.Memo1DblClick(); });
    connect(btnEnglish, &QPushButton::clicked, this, [&on] { on.btnEnglishClick(); });
    connect(btnRussian, &QPushButton::clicked, this, [&on] { on.btnRussianClick(); });
    connect(btCOMrescan, &QToolButton::clicked, this, [&on] { on.btCOMrescanClick(true); });
    connect(btCheckNetAddr, &QToolButton::clicked, this, [&on] { on.btCheckNetAddrClick(); });
    connect(btCheckSN, &QToolButton::clicked, this, [&on] { on.btCheckSNClick(); });
    connect(btSetNewNA, &QToolButton::clicked, this, [&on] { on.btSetNewNAClick(); });
    connect(btIdentify, &QToolButton::clicked, this, [&on] { on.btIdentifyClick(); });
    connect(btLoadImage, &QToolButton::clicked, this, [&on] { on.btLoadImageClick(); });
    connect(btProg, &QToolButton::clicked, this, [&on] { on.btProgClick(); });
    connect(btScanCtrl, &QToolButton::clicked, this, [&on] { on.btScanCtrlClick(); });
}

// Closing is the handlers' decision: an ignored event leaves the window open.
void TfmMain::closeEvent(QCloseEvent* event) {
    if (handlers_.windowClosing()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// --- Operator: texts and the log ---

std::string TfmMain::text(TextId id) const { return handlers_.text(id); }

void TfmMain::focusLog() { Memo1->focusIfPossible(); }
void TfmMain::clearLog() { Memo1->clearLines(); }
void TfmMain::addLine(std::string_view line) { Memo1->addLine(line); }
int TfmMain::lineCount() const { return Memo1->lineCount(); }
std::string TfmMain::lastLine() const { return Memo1->lastLine(); }
void TfmMain::replaceLastLine(std::string_view line) { Memo1->replaceLastLine(line); }
void TfmMain::deleteLastLine() { Memo1->deleteLastLine(); }
void TfmMain::beginUpdate() { Memo1->beginUpdate(); }
void TfmMain::endUpdate() { Memo1->endUpdate(); }
void TfmMain::showProgress(const Progress& progress) { showProgressLine(*this, progress); }

void TfmMain::addLogFileLine(std::string_view text) { handlers_.addLogFileLine(text); }

// --- Operator: boxes and messages; FormDialogs ---

void TfmMain::showError(std::string_view text, std::string_view detail) {
    QMessageBox box(QMessageBox::Critical, toQString(catalogue::caption(controlName(FormControl::TfmMain), language())),
                    toQString(boxText(text)), QMessageBox::Ok, this);
    // Plain text keeps Qt from reading characters such as "<" in a message as markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(toQString(boxText(detail)));
    box.exec();
}

// Only Yes gives true; dismissing the box with Escape counts as No.
bool TfmMain::confirm(std::string_view text) {
    QMessageBox box(QMessageBox::Question, toQString(catalogue::caption(controlName(FormControl::TfmMain), language())),
                    toQString(boxText(text)), QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

// Cancelling returns nothing, while accepting an empty field returns an empty string, so callers
// can tell the two apart.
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
    // ReadOnly stops the operator from renaming, deleting or creating entries within the dialog;
    // it does not affect how the chosen file is opened later.
    dialog.setOption(QFileDialog::ReadOnly, request.readOnly);
    // The folder is set before the name, so that a bare file name is looked up in that folder.
    dialog.setDirectory(toQString(request.initialFolder));
    dialog.selectFile(toQString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return toStdString(dialog.selectedFiles().constFirst());
}

// This handles waiting input as well as painting, so a click can run another handler inside this
// call. A caller must expect the form's state to have changed when it returns.
void TfmMain::processMessages() { QCoreApplication::processEvents(); }

// --- MainForm ---

std::string TfmMain::portName() const { return toStdString(cbPort->currentText()); }

// portName reads the edit text and not the selected item, so the text is emptied along with the
// list.
void TfmMain::clearPorts() {
    cbPort->clear();
    cbPort->clearEditText();
}

void TfmMain::addPort(std::string_view name) {
    // Adding an item leaves the selection and the text alone; Qt would select the first one.
    const int index = cbPort->currentIndex();
    const QString current = cbPort->currentText();
    cbPort->addItem(toQString(name));
    // With an empty list and "COM7" typed, adding "COM1" moves the index from -1 to 0 and the text
    // to "COM1". Going back to -1 clears the text, so the saved "COM7" must be put back after the
    // index.
    if (cbPort->currentIndex() != index) {
        cbPort->setCurrentIndex(index);
        cbPort->setEditText(current);
    }
}

// An empty list leaves the typed text as it is.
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

int TfmMain::netAdr() { return seNetAdr->committedValue(); }
void TfmMain::setNetAdr(int value) { seNetAdr->setValue(value); }
int TfmMain::serialNo() { return seSN->committedValue(); }
void TfmMain::setSerialNo(int value) { seSN->setValue(value); }

void TfmMain::setIdentifyVisible(bool visible) { btIdentify->setVisible(visible); }
void TfmMain::enableProg() { btProg->setEnabled(true); }
void TfmMain::setVersionText(std::string_view text) { versionPanel->setText(toQString(text)); }
bool TfmMain::writeLogInfoTicked() const { return ppmWriteLogInfo->isChecked(); }
// close() also passes through closeEvent, so the handlers can still refuse it.
void TfmMain::closeWindow() { close(); }

}  // namespace trovex::qt
