// The controls of the main window, placed in pixels as at 96 dpi.
#include "app/window/main_window.h"

#include "app/window/log_view.h"
#include "app/window/number_field.h"
#include "app/window/port_box.h"
#include "core/shell/field_rules.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace trovex::qt {
namespace {

// Backgrounds of the log, the network address field and the serial number field, in that order.
const QColor cream(0xFF, 0xFB, 0xF0);
const QColor skyBlue(0xA6, 0xCA, 0xF0);
const QColor moneyGreen(0xC0, 0xDC, 0xC0);

// Positions on the panel are absolute, so this height also decides what is visible: the lower
// groups end at 81 + 104 = 185, inside 193. With a window height of 616, the panel and the 17
// pixel status bar leave 406 for the log.
constexpr int panelHeight = 193;
constexpr int statusBarHeight = 17;
constexpr int clientWidth = 408;
constexpr int clientHeight = 616;

// Font families come from the catalogue's font table; here only size and weight.
QFont sizedFont(const QWidget* widget, int pixelSize, bool bold) {
    // Starting from the widget's current font keeps its family. Sizes are in pixels, not points,
    // so that text keeps its proportion to the fixed geometry.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Base is the colour behind the text of entry and text widgets; changing the Window role would
    // leave their text area as it was.
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// Works for any control whose constructor takes just a parent. The position is relative to that
// parent, which also owns the new control.
template <typename Control>
Control* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// Speed buttons: flat, and they never take the focus from the field being edited.
QToolButton* speedButton(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* button = place<QToolButton>(parent, name, left, top, width, height);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QGroupBox* groupBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* box = place<QGroupBox>(parent, name, left, top, width, height);
    box->setFont(sizedFont(box, 15, true));  // its buttons inherit it
    return box;
}

NumberField* spinEdit(QWidget* parent, const char* name, int left, int top, int minimum, int maximum,
                      const QColor& background) {
    auto* edit = place<NumberField>(parent, name, left, top, 78, 33);
    // The range comes before the value, because a spin box clamps setValue to the range it has at
    // that moment, 0 to 99 when new.
    edit->setRange(minimum, maximum);
    edit->setValue(minimum);
    // Without this the field would take over the bold 15 pixel font of its group box.
    edit->setFont(sizedFont(edit, 19, false));
    setBackground(edit, background);
    return edit;
}

}  // namespace

void TfmMain::createControls() {
    // Set before any child exists, so that the children start from the window's font.
    setFont(sizedFont(this, 11, false));

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel = new QFrame(client);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The fixed height and the log's stretch factor of 1 belong together: when the window grows
    // taller, the log takes all the extra height and the panel's absolute layout stays as it is.
    panel->setFixedHeight(panelHeight);
    Panel1 = panel;
    column->addWidget(panel);

    Memo1 = new LogView(client);
    Memo1->setObjectName("Memo1");
    Memo1->setFont(sizedFont(Memo1, 12, false));
    setBackground(Memo1, cream);
    column->addWidget(Memo1, 1);
    setCentralWidget(client);

    // The four groups of panel controls come before createLogMenu, which collects the panel's
    // children once; a control added after it would not open the log menu.
    createPortGroup(panel);
    createFirmwareGroup(panel);
    createNetworkAddressGroup(panel);
    createSerialNumberGroup(panel);
    createPanelButtons(panel);
    createLogMenu(panel);
    createStatusBar();

    resize(clientWidth, clientHeight);
}

void TfmMain::createPortGroup(QWidget* panel) {
    GroupBox3 = groupBox(panel, "GroupBox3", 9, 8, 190, 67);
    // The lambda uses serial_ through this, and it runs before this function returns: adding the
    // first item below changes the text, which makes the box look up the path for its tooltip.
    cbPort = new PortBox([this](const std::string& portName) { return serial_.portPath(portName); }, GroupBox3);
    cbPort->setObjectName("cbPort");
    cbPort->setFont(sizedFont(cbPort, 19, false));
    // The height is taken from the size hint after the font is set, since the hint depends on the
    // font.
    cbPort->setGeometry(9, 22, 88, cbPort->sizeHint().height());
    cbPort->addItem("COM1");
    cbPort->setCurrentIndex(0);
    btCOMrescan = speedButton(GroupBox3, "btCOMrescan", 100, 22, 84, 31);
}

void TfmMain::createFirmwareGroup(QWidget* panel) {
    Image = groupBox(panel, "Image", 9, 81, 190, 104);
    btLoadImage = speedButton(Image, "btLoadImage", 17, 20, 155, 33);
    btProg = speedButton(Image, "btProg", 17, 59, 155, 33);
    btProg->setEnabled(false);
}

void TfmMain::createNetworkAddressGroup(QWidget* panel) {
    GroupBox1 = groupBox(panel, "GroupBox1", 239, 8, 161, 67);
    seNetAdr = spinEdit(GroupBox1, "seNetAdr", 11, 22, kNetAdrField.first, kNetAdrField.last, skyBlue);
    btCheckNetAddr = speedButton(GroupBox1, "btCheckNetAddr", 95, 19, 57, 25);
    btIdentify = speedButton(GroupBox1, "btIdentify", 95, 45, 57, 18);
    // The button is just 18 pixels high, so it gets a smaller, regular font in place of the
    // group's bold 15 pixels.
    btIdentify->setFont(sizedFont(btIdentify, 11, false));
    // A child hidden explicitly stays hidden when its window is shown, until something shows it by
    // name.
    btIdentify->hide();
}

void TfmMain::createSerialNumberGroup(QWidget* panel) {
    GroupBox2 = groupBox(panel, "GroupBox2", 239, 81, 161, 104);
    seSN = spinEdit(GroupBox2, "seSN", 11, 22, kSerialNoField.first, kSerialNoField.last, moneyGreen);
    btCheckSN = speedButton(GroupBox2, "btCheckSN", 96, 22, 57, 33);
    btSetNewNA = speedButton(GroupBox2, "btSetNewNA", 8, 64, 145, 33);
}

void TfmMain::createPanelButtons(QWidget* panel) {
    // Both language buttons stand in the gap between the group columns: the left column ends at 9
    // + 190 = 199 and the right one starts at 239, while the buttons cover 202 to 235.
    btnEnglish = place<QPushButton>(panel, "btnEnglish", 202, 19, 33, 22);
    btnRussian = place<QPushButton>(panel, "btnRussian", 202, 45, 33, 22);
    // Below the panel's lower edge, so clipped: the scan starts from btCheckNetAddr.
    btScanCtrl = speedButton(panel, "btScanCtrl", 142, 199, 57, 31);
}

void TfmMain::createLogMenu(QWidget* panel) {
    ppmWriteLogInfo = new QAction(this);
    ppmWriteLogInfo->setObjectName("ppmWriteLogInfo");
    ppmWriteLogInfo->setCheckable(true);
    ppmWriteLogInfo->setChecked(true);
    ppmWriteLogInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addAction(ppmWriteLogInfo);  // the shortcut works anywhere in the window

    ppmLog = new QMenu(this);
    ppmLog->setObjectName("ppmLog");
    ppmLog->addAction(ppmWriteLogInfo);

    // The search is recursive, so it also finds inner widgets such as the line edits of the number
    // fields; a right click there opens the log menu in place of the usual editing menu.
    QList<QWidget*> owners = panel->findChildren<QWidget*>();
    // findChildren leaves out the panel itself.
    owners.append(panel);
    for (QWidget* owner : owners) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point arrives in the coordinates of the widget that was clicked, so each connection
        // captures its own owner to convert it to screen coordinates.
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint& at) { ppmLog->popup(owner->mapToGlobal(at)); });
    }
}

void TfmMain::createStatusBar() {
    // The first call to statusBar() creates the bar.
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbBar");
    bar->setFixedHeight(statusBarHeight);

    versionPanel = new QLabel(bar);
    versionPanel->setObjectName("sbBarPanel0");
    versionPanel->setFixedWidth(100);
    versionPanel->setAlignment(Qt::AlignCenter);
    emptyPanel = new QLabel(bar);
    emptyPanel->setObjectName("sbBarPanel1");
    emptyPanel->setFixedWidth(50);
    for (QLabel* statusPanel : {versionPanel, emptyPanel}) {
        statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(statusPanel);
    }
}

}  // namespace trovex::qt
