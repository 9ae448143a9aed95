/*
 * Drives the real main window against a simulated serial bus and a fresh folder, and checks its
 * layout, captions, number fields, port list, logging and operations. The fixture builds the
 * folder and the bus before the window, whose construction already discovers ports and writes the
 * start line, so a test begins from that state. Controls are reached by object name, and outcomes
 * are read from the controls, the on-screen log view, the log file and the bus's record of writes.
 * Tests that depend on focus or shortcuts first show and activate the window. Two tests build
 * handlers of their own on the same form, to slip in ports that throw or an operator that records.
 */
#include "app/window/main_window.h"
#include "core/catalogue/catalogue.h"
#include "tests/app/window_controls.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_operator.h"
#include "tests/support/virtual_bus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace trovex {
namespace {

// Both texts are compared whole with what the log file holds. The second space after "program" in
// the stop line belongs to the expected text.
const std::string startLine = "------ Start program ------";
const std::string stopLine = "------ Stop program  ------";

// Members are destroyed in reverse order, so the window goes before the bus and the folder it was
// constructed with. Keep fmMain declared last.
class MainWindow : public testing::Test {
protected:
    test::FreshFolder folder{"trovex-app-test"};
    VirtualBus bus;
    // Construction is not passive: it writes the start line to the log file and lists the bus's
    // port, so the view already holds discovery's lines when a test body begins.
    std::unique_ptr<qt::TfmMain> fmMain = std::make_unique<qt::TfmMain>(bus.serial, folder.path());

    // The default type is enough for geometry, focus and visibility. Name the concrete class to
    // reach members such as value() or currentText().
    template <typename Control = QWidget>
    Control* control(const char* name) {
        return findControl<Control>(*fmMain, name);
    }

    // Raw bytes, with timestamps and CR LF line ends, for tests that compare the file before and
    // after a step.
    std::string logFile() { return test::fileBytes(folder.path() / "TrovexUpdate.log"); }

    // The log file's texts without their timestamps, checking each line's form.
    std::vector<std::string> loggedTexts() {
        // The captured text excludes CR and LF, so one match can never run over into the next
        // line. The pattern is static because compiling it is needed only once.
        static const std::regex line(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| ([^\r\n]*)\r\n)");
        std::vector<std::string> texts;
        const std::string bytes = logFile();
        // Counts the bytes covered so far. The regex iterator searches ahead and would silently
        // skip malformed text, so each match must begin exactly where the one before it ended.
        std::size_t matched = 0;
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), line); it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(it->position(), static_cast<std::ptrdiff_t>(matched)) << bytes;
            matched += static_cast<std::size_t>(it->length());
            texts.push_back((*it)[1]);
        }
        // Catches what the loop cannot see: a malformed or unfinished line after the last match,
        // or a file in which nothing matched.
        EXPECT_EQ(matched, bytes.size()) << bytes;
        return texts;
    }

    // What the operator sees on screen. It is separate from loggedTexts(), since discovery's lines
    // show up here but not in the file.
    std::vector<std::string> logLines() { return logViewLines(*fmMain); }

    void click(const char* button) { control<QAbstractButton>(button)->click(); }

    // Looks a caption up by object name, trying in turn the kinds of object that carry one,
    // because each keeps its text behind a different accessor. A name found nowhere fails the test
    // without ending it and yields an empty string.
    std::string caption(std::string_view name) {
        const QString object = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // The window has to be handled apart: findChild searches only below the object it is
        // called on and would not find the window itself.
        if (name == "TfmMain") {
            return fmMain->windowTitle().toStdString();
        }
        if (auto* box = fmMain->findChild<QGroupBox*>(object)) {
            return box->title().toStdString();
        }
        if (auto* button = fmMain->findChild<QAbstractButton*>(object)) {
            return button->text().toStdString();
        }
        // Menu entries are QAction objects, not widgets, so neither of the lookups above can find
        // them.
        if (auto* action = fmMain->findChild<QAction*>(object)) {
            return action->text().toStdString();
        }
        ADD_FAILURE() << "no control " << name;
        return {};
    }

    // Focus changes and shortcuts work only in an active window, and activation comes
    // asynchronously from the window system, hence the wait.
    void showActive() {
        fmMain->show();
        fmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fmMain.get()));
    }
};

// Positions are relative to each control's parent, so the parent's name is checked along with the
// geometry.
TEST_F(MainWindow, ControlsHaveTheirKindsPlacesAndSizes) {
    struct Placed {
        const char* name;
        const char* kind;
        const char* parent;
        QRect geometry;  // height 0: the toolkit's own
    };
    const Placed placed[] = {
        {"GroupBox3", "QGroupBox", "Panel1", {9, 8, 190, 67}},
        {"cbPort", "QComboBox", "GroupBox3", {9, 22, 88, 0}},
        {"btCOMrescan", "QToolButton", "GroupBox3", {100, 22, 84, 31}},
        {"Image", "QGroupBox", "Panel1", {9, 81, 190, 104}},
        {"btLoadImage", "QToolButton", "Image", {17, 20, 155, 33}},
        {"btProg", "QToolButton", "Image", {17, 59, 155, 33}},
        {"GroupBox1", "QGroupBox", "Panel1", {239, 8, 161, 67}},
        {"seNetAdr", "QSpinBox", "GroupBox1", {11, 22, 78, 33}},
        {"btCheckNetAddr", "QToolButton", "GroupBox1", {95, 19, 57, 25}},
        {"btIdentify", "QToolButton", "GroupBox1", {95, 45, 57, 18}},
        {"GroupBox2", "QGroupBox", "Panel1", {239, 81, 161, 104}},
        {"seSN", "QSpinBox", "GroupBox2", {11, 22, 78, 33}},
        {"btCheckSN", "QToolButton", "GroupBox2", {96, 22, 57, 33}},
        {"btSetNewNA", "QToolButton", "GroupBox2", {8, 64, 145, 33}},
        {"btnEnglish", "QPushButton", "Panel1", {202, 19, 33, 22}},
        {"btnRussian", "QPushButton", "Panel1", {202, 45, 33, 22}},
        {"btScanCtrl", "QToolButton", "Panel1", {142, 199, 57, 31}},
    };
    for (const Placed& expected : placed) {
        QWidget* widget = control(expected.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(expected.kind)) << expected.name;
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), expected.parent) << expected.name;
        QRect geometry = widget->geometry();
        // Only the height is left out of the comparison. For cbPort, x 9, y 22 and width 88 must
        // still match.
        if (expected.geometry.height() == 0) {
            geometry.setHeight(0);
        }
        EXPECT_EQ(geometry, expected.geometry) << expected.name;
        // Tells the kinds apart by name: "btProg" has 't' then 'P' and is checked, "btnEnglish"
        // has 'n' in third place and is not, and "cbPort" fails on its second letter. A new
        // control's name decides whether it falls under this check.
        if (expected.name[1] == 't' && expected.name[2] != 'n') {  // the speed buttons
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << expected.name;
        }
    }
    EXPECT_EQ(control("Panel1")->height(), 193);
    // Qt clips a child to its parent's rectangle. With its top at 199 and the panel 193 high, the
    // button is a child of Panel1 but none of it can be seen.
    EXPECT_FALSE(control("Panel1")->rect().intersects(control("btScanCtrl")->geometry()))
        << "btScanCtrl must lie below the panel's edge";
    EXPECT_EQ(fmMain->size(), QSize(408, 616));
    EXPECT_EQ(control<QStatusBar>("sbBar")->height(), 17);
    EXPECT_EQ(control("sbBarPanel0")->width(), 100);
    EXPECT_EQ(control("sbBarPanel1")->width(), 50);
    EXPECT_EQ(control("Memo1")->font().pixelSize(), 12);
    EXPECT_EQ(control("Memo1")->font().family(), "Courier New");
    EXPECT_EQ(control("seNetAdr")->font().family(), "Impact");
    EXPECT_EQ(control("GroupBox2")->font().pixelSize(), 15);
    EXPECT_TRUE(control("btCheckSN")->font().bold());
    EXPECT_FALSE(control("btIdentify")->font().bold());
}

// The font table reaches each control it names, whatever family its neighbours have.
TEST_F(MainWindow, FontTableGivesEachControlItsFamily) {
    // The window's own row needs its own branch, as a lookup among its children would miss it. The
    // name is copied into a std::string because a string_view need not end in a null character.
    for (const FontRow& row : catalogue::fonts()) {
        const QWidget* widget = row.control == "TfmMain" ? fmMain.get() : control(std::string(row.control).c_str());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family().toStdString(), row.font) << row.control;
    }
}

TEST_F(MainWindow, CarriesTheProjectIconInTheSizesPanelsAndTitleBarsUse) {
    QList<QSize> sizes = fmMain->windowIcon().availableSizes();
    // Sorted so that the comparison does not depend on the order in which the icon reports its
    // sizes. A missing size fails it, and so does an extra one.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });

    EXPECT_EQ(sizes,
              (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
}

TEST_F(MainWindow, StartsAsTheLifecycleSays) {
    // Only the start line is in the file at this point, although discovery has already written its
    // lines to the view.
    EXPECT_EQ(loggedTexts(), (std::vector<std::string>{startLine}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"ttyUSB0 (Ok) - K640-Torvo switched mode \"Normal\".", "",
                                                    "Available 1 converter(s)."}));
    EXPECT_TRUE(control<QPlainTextEdit>("Memo1")->isReadOnly());

    EXPECT_EQ(fmMain->windowTitle(), "Trovex update V1.7");
    EXPECT_FALSE(control("btProg")->isEnabled());
    // isHidden() tells whether the button itself was hidden. isVisible() would be false for every
    // control here, because the window has not been shown.
    EXPECT_TRUE(control("btIdentify")->isHidden());
    // The caption follows from the address field's starting value of 0, which stands for a scan of
    // the whole bus.
    EXPECT_EQ(caption("btCheckNetAddr"), "Scan");
    auto* seNetAdr = control<QSpinBox>("seNetAdr");
    EXPECT_EQ(seNetAdr->value(), 0);
    EXPECT_EQ(std::pair(seNetAdr->minimum(), seNetAdr->maximum()), std::pair(0, 255));
    auto* seSN = control<QSpinBox>("seSN");
    EXPECT_EQ(seSN->value(), 1);
    EXPECT_EQ(std::pair(seSN->minimum(), seSN->maximum()), std::pair(1, 65535));
    auto* cbPort = control<QComboBox>("cbPort");
    EXPECT_TRUE(cbPort->isEditable());
    EXPECT_EQ(cbPort->count(), 1);
    EXPECT_EQ(cbPort->currentIndex(), 0);
    EXPECT_EQ(cbPort->currentText(), "ttyUSB0");

    const std::string version = control<QLabel>("sbBarPanel0")->text().toStdString();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(Version \d+\.\d+\.\d+\.\d+)"))) << version;
    EXPECT_EQ(version, "Version 1.6.3.62");
    EXPECT_EQ(control<QLabel>("sbBarPanel1")->text(), "");

    auto* writeLogInfo = control<QAction>("ppmWriteLogInfo");
    EXPECT_TRUE(writeLogInfo->isCheckable());
    EXPECT_TRUE(writeLogInfo->isChecked());
    EXPECT_EQ(writeLogInfo->shortcut(), QKeySequence("Ctrl+L"));
}

// Linux names do not fit the box: its list opens as wide as the longest, and the tooltip, which
// the accessibility bus reads too, gives the path the name in the box opens (on the virtual
// bus, the name itself).
TEST_F(MainWindow, PortBoxOpensItsListWideAndShowsThePathOfItsPort) {
    showActive();
    auto* cbPort = control<QComboBox>("cbPort");
    const QString longest = "ttyUSB-converter-on-the-second-floor";
    // The added port goes to the end of the list and leaves the selection alone, so the tooltip
    // still names the first port.
    fmMain->addPort(longest.toStdString());
    EXPECT_EQ(cbPort->toolTip(), "ttyUSB0");

    cbPort->showPopup();
    ASSERT_TRUE(cbPort->view()->isVisible());
    EXPECT_GE(cbPort->view()->viewport()->width(), cbPort->view()->fontMetrics().horizontalAdvance(longest));
    cbPort->hidePopup();
    // Only the opened list grows to fit the long name; the box keeps the width given in the
    // layout.
    EXPECT_EQ(cbPort->width(), 88);

    cbPort->setCurrentIndex(1);
    EXPECT_EQ(cbPort->toolTip(), longest);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(cbPort);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Description), longest);
    // The tooltip follows the text in the box, not the selected list entry: with the text emptied
    // it becomes empty too.
    cbPort->setEditText("");
    EXPECT_EQ(cbPort->toolTip(), "");
}

// No digit typed is dropped: what lies beyond a field's range stays as typed until the field is
// left or read, and then becomes the range's nearer end, so a click goes to the controller typed
// or to none, never to another one.
TEST_F(MainWindow, NumberFieldsKeepWhatIsTypedAndBringItIntoRangeWhenLeftOrRead) {
    showActive();
    struct Case {
        const char* field;
        const char* typed;
        bool leave;  // else read through the window
        int value;
    };
    // The eleven-digit entry is larger than a 32-bit int can hold, so it shows that such input
    // still ends at the maximum and neither wraps nor is refused. "0" in seSN covers the lower
    // end, where the nearest allowed value is 1.
    const Case cases[] = {
        {"seNetAdr", "300", false, 255},      {"seNetAdr", "300", true, 255}, {"seSN", "70000", false, 65535},
        {"seSN", "99999999999", true, 65535}, {"seSN", "0", true, 1},         {"seNetAdr", "12", false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        auto* field = control<QSpinBox>(c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        // Checked before the field is left or read, as either of these replaces the typed text
        // with the value in range.
        EXPECT_EQ(field->text().toStdString(), c.typed);

        if (c.leave) {
            // Moving the focus to the log view is what leaves the field. In the other cases the
            // read below must do the correcting by itself.
            control("Memo1")->setFocus();
        }
        const int read = std::string_view(c.field) == "seSN" ? fmMain->serialNo() : fmMain->netAdr();
        EXPECT_EQ(read, c.value);
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->text().toStdString(), std::to_string(c.value));
    }
    // The last case leaves 12 in the address field, and an address other than 0 turns "Scan" into
    // "Check".
    EXPECT_EQ(caption("btCheckNetAddr"), "Check");
}

// An empty list has an empty port name, and selecting its first entry does nothing. QComboBox on
// its own makes the first item added to an empty list current, so the window has to hold that back
// for the name to stay empty while ports are added.
TEST_F(MainWindow, PortListKeepsItsSelectionWhileFilledAndSelectsTheFirstOnRequest) {
    fmMain->clearPorts();
    EXPECT_EQ(fmMain->portName(), "");
    EXPECT_EQ(control<QComboBox>("cbPort")->count(), 0);
    fmMain->selectFirstPort();
    EXPECT_EQ(fmMain->portName(), "");

    fmMain->addPort("ttyUSB0");
    fmMain->addPort("ttyUSB1");
    EXPECT_EQ(control<QComboBox>("cbPort")->count(), 2);
    EXPECT_EQ(fmMain->portName(), "") << "adding leaves the selection alone";
    fmMain->selectFirstPort();
    EXPECT_EQ(fmMain->portName(), "ttyUSB0");
}

// The window grows from 616 to 716 high. The panel keeps its 193, so the whole difference of 100
// must go to the log view.
TEST_F(MainWindow, LogViewTakesUpResizes) {
    showActive();
    const int memoHeight = control("Memo1")->height();
    fmMain->resize(500, 716);
    // Lets pending layout work finish before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(control("Panel1")->height(), 193);
    EXPECT_EQ(control("Memo1")->height(), memoHeight + 100);
    EXPECT_EQ(control("Memo1")->width(), 500);
}

// The rule must hold whether the address is changed by keys or by setNetAdr: 0 gives "Scan" with
// btIdentify hidden, anything else gives "Check" with it shown.
TEST_F(MainWindow, CaptionRuleFollowsOperatorAndCode) {
    auto* seNetAdr = control<QSpinBox>("seNetAdr");
    const auto operatorSteps = [&](Qt::Key key) { QTest::keyClick(seNetAdr, key); };
    struct Step {
        std::function<void()> change;
        const char* caption;
        bool identifyShown;
    };
    // The steps build on each other, so their order matters. The address runs 0, 1, 0, 255, 254,
    // 0, 2; the step down from 255 shows that moving between two nonzero addresses keeps "Check".
    const Step steps[] = {
        {[&] { operatorSteps(Qt::Key_Up); }, "Check", true}, {[&] { operatorSteps(Qt::Key_Down); }, "Scan", false},
        {[&] { fmMain->setNetAdr(255); }, "Check", true},    {[&] { operatorSteps(Qt::Key_Down); }, "Check", true},
        {[&] { fmMain->setNetAdr(0); }, "Scan", false},      {[&] { fmMain->setNetAdr(2); }, "Check", true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(caption("btCheckNetAddr"), steps[i].caption) << "step " << i;
        EXPECT_EQ(!control("btIdentify")->isHidden(), steps[i].identifyShown) << "step " << i;
    }
}

// The starting captions must equal the catalogue's English column. This works for btCheckNetAddr
// only because the address is still 0.
TEST_F(MainWindow, LanguageRoundTripRestoresEveryCaption) {
    std::vector<std::string> english;
    for (const CaptionRow& row : catalogue::captions()) {
        english.push_back(caption(row.control));
        EXPECT_EQ(english.back(), row.english) << row.control;
    }

    for (int click = 0; click < 2; ++click) {  // a second click changes nothing
        control<QPushButton>("btnRussian")->click();
        for (const CaptionRow& row : catalogue::captions()) {
            EXPECT_EQ(caption(row.control), row.russian) << row.control;
        }
    }
    EXPECT_EQ(fmMain->text(TextId::versionLabel), "Версия ");

    control<QPushButton>("btnEnglish")->click();
    // The index pairs each row with the caption stored for it in the first loop, which relies on
    // the catalogue giving its rows in the same order each time.
    std::size_t i = 0;
    for (const CaptionRow& row : catalogue::captions()) {
        EXPECT_EQ(caption(row.control), english[i++]) << row.control;
    }
    EXPECT_EQ(fmMain->text(TextId::versionLabel), "Version ");
}

// First puts the window into a state unlike its start, then switches the language. Captions fall
// back to the catalogue's, even where the state had changed them, while values, enabled and hidden
// states, the log view and the port text stay.
TEST_F(MainWindow, LanguageSwitchOverwritesStateCaptionsAndNothingElse) {
    fmMain->setNetAdr(5);
    control<QToolButton>("btLoadImage")->setText("View info");
    fmMain->setCaption(FormControl::TfmMain, "Trovex update V1.7  <fw.rom>");
    control("btProg")->setEnabled(true);
    fmMain->addLine("Available 1 converter(s).");
    control<QComboBox>("cbPort")->setEditText("ttyUSB3");
    control<QAction>("ppmWriteLogInfo")->setChecked(false);

    control<QPushButton>("btnRussian")->click();

    // This is the Russian for "Scan" although the address is still 5: the switch writes catalogue
    // captions without applying the address rule.
    EXPECT_EQ(caption("btCheckNetAddr"), "Поиск");
    EXPECT_EQ(caption("btLoadImage"), "Загрузить ROM");
    EXPECT_EQ(fmMain->caption(FormControl::TfmMain), "Trovex update V1.7");
    EXPECT_FALSE(control("btIdentify")->isHidden());
    EXPECT_TRUE(control("btProg")->isEnabled());
    EXPECT_EQ(fmMain->netAdr(), 5);
    EXPECT_EQ(fmMain->lastLine(), "Available 1 converter(s).");
    EXPECT_EQ(fmMain->portName(), "ttyUSB3");
    EXPECT_FALSE(control<QAction>("ppmWriteLogInfo")->isChecked());

    // The next change of address applies the rule again, now in the new language.
    fmMain->setNetAdr(6);
    EXPECT_EQ(caption("btCheckNetAddr"), "Опрос");
}

TEST_F(MainWindow, DoubleClickClearsTheLogViewOnly) {
    fmMain->addLine("one");
    fmMain->addLine("two");
    const std::string fileBefore = logFile();

    // A text edit takes its mouse events on the viewport, so the double click is sent there and
    // not to Memo1 itself.
    QTest::mouseDClick(control<QPlainTextEdit>("Memo1")->viewport(), Qt::LeftButton);
    EXPECT_EQ(fmMain->lineCount(), 0);
    fmMain->addLine("next");
    // One line, not two: clearing leaves no blank first line behind.
    EXPECT_EQ(fmMain->lineCount(), 1);
    EXPECT_EQ(fmMain->lastLine(), "next");
    // The copy was taken before the clear and before "next" was added, so this shows that neither
    // of them touches the file.
    EXPECT_EQ(logFile(), fileBefore);
}

TEST_F(MainWindow, UntickedSwitchNeitherCreatesNorTouchesTheFile) {
    control<QAction>("ppmWriteLogInfo")->trigger();  // what choosing the menu item does
    const auto path = folder.path() / "TrovexUpdate.log";

    // The file already exists because of the start line. Removing it makes it visible whether an
    // unticked switch would create it anew.
    std::filesystem::remove(path);
    fmMain->addLogFileLine("lost");
    EXPECT_FALSE(std::filesystem::exists(path));

    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the window is asked to add its line.
    std::ofstream(path, std::ios::binary) << "kept\r\n";
    fmMain->addLogFileLine("lost");
    EXPECT_EQ(logFile(), "kept\r\n");

    control<QAction>("ppmWriteLogInfo")->trigger();
    fmMain->addLogFileLine("filed");
    EXPECT_TRUE(logFile().ends_with(" | filed\r\n"));
}

// One case of the closing test. Each Ctrl+L flips the switch, which starts ticked, so an even
// number of presses leaves the stop line expected and an odd number does not.
struct Closing {
    const char* name;
    int ctrlLPresses;
    bool stopLine;
};

// Adds the parameter to the window fixture, so each case gets its own window, bus and folder.
class MainWindowClosing : public MainWindow, public testing::WithParamInterface<Closing> {};

// The start line is expected in every case, since it was written before the switch could be
// changed. Only the state of the switch at the moment of closing decides about the stop line.
TEST_P(MainWindowClosing, StopLineFollowsTheSwitch) {
    showActive();
    for (int i = 0; i < GetParam().ctrlLPresses; ++i) {
        QTest::keyClick(fmMain.get(), Qt::Key_L, Qt::ControlModifier);
    }
    fmMain->close();

    std::vector<std::string> expected{startLine};
    if (GetParam().stopLine) {
        expected.push_back(stopLine);
    }
    EXPECT_EQ(loggedTexts(), expected);
}

// The last argument makes the case's name the end of the test's name, so names must be unique and
// hold only characters allowed there.
INSTANTIATE_TEST_SUITE_P(CtrlL, MainWindowClosing,
                         testing::Values(Closing{"Ticked", 0, true}, Closing{"Unticked", 1, false},
                                         Closing{"TickedAgain", 2, true}),
                         [](const testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// Each operation replaces the view's earlier lines, so each list below is the whole view. The
// steps depend on each other: Check at address 5 fills in serial number 1234, which the later
// lookup by serial number uses.
TEST_F(MainWindow, ButtonsRunTheOperationsOnThePortInTheList) {
    control<QSpinBox>("seNetAdr")->setValue(5);
    click("btCheckNetAddr");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Type Ctrl is 0x3C", "Version firmware is 2.7",
                                                    "Serial number  is 1234", "Memory size is 8 kb", "", ">> Door A"}));
    EXPECT_EQ(control<QSpinBox>("seSN")->value(), 1234);

    click("btIdentify");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Identify ...", "Sent command - \"open door\"."}));
    EXPECT_EQ(bus.controller.doorOpenings(), 1);

    // Reset so that the 5 expected below can only have come from the controller's answer, not from
    // the value set at the start.
    control<QSpinBox>("seNetAdr")->setValue(0);
    click("btCheckSN");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Type Ctrl is 0x3C", "Version firmware is 2.7",
                                                    "Network address is 5", "Memory size is 8 kb", "", "Door A"}));
    EXPECT_EQ(control<QSpinBox>("seNetAdr")->value(), 5);
    EXPECT_EQ(caption("btCheckNetAddr"), "Check");
    // The operations must give the port back when they end, or the next one could find it taken.
    EXPECT_EQ(bus.serial.openPortCount(), 0);
}

// The bus's link mode lasts from one operation to the next: a Check that found the controller in
// its bootloader leaves the loader link, and the next Check starts there.
TEST_F(MainWindow, NextOperationStartsInTheLinkModeTheLastOneLeft) {
    bus.controller.config().loaderRunning = true;
    control<QSpinBox>("seNetAdr")->setValue(5);
    click("btCheckNetAddr");
    ASSERT_EQ(logLines().front(), "Type Ctrl is 0x3C");
    // Used below as the index of the first frame written by the second Check, so the baud rate is
    // tested on that operation's very first write.
    const std::size_t before = bus.serial.writes().size();

    click("btCheckNetAddr");

    const auto writes = bus.serial.writes();
    ASSERT_GT(writes.size(), before);
    EXPECT_EQ(writes[before].baud, sim::kLoaderBaud);
}

// The bus's ports, whose first open fails with what no operation expects.
class FirstOpenThrows : public SerialFacility {
public:
    // Keeps only a reference, so the wrapped facility must outlive this object. Apart from the
    // first open, calls pass straight through to it.
    explicit FirstOpenThrows(SerialFacility& ports) : ports_(ports) {}
    std::unique_ptr<SerialPort> open(const std::string& portName) override {
        if (!thrown_) {
            // Set before the throw, so that the second open gets through to the real ports.
            thrown_ = true;
            throw std::runtime_error("no memory left");
        }
        return ports_.open(portName);
    }
    void sleep(int ms) override { ports_.sleep(ms); }
    Clock::time_point now() const override { return ports_.now(); }
    std::vector<PortCandidate> portCandidates() override { return ports_.portCandidates(); }

private:
    SerialFacility& ports_;
    bool thrown_ = false;
};

// Handlers of their own on the window's form, called directly: a throw does not cross Qt.
TEST_F(MainWindow, AnOperationThatThrowsLeavesNothingRunning) {
    FirstOpenThrows ports(bus.serial);
    // The form is passed twice because it fills two roles here, the form and the operator; the
    // next test puts a recording operator in the second place.
    MainFormHandlers handlers(*fmMain, *fmMain, ports, folder.path());
    EXPECT_THROW(handlers.btScanCtrlClick(), std::runtime_error);

    // A handler that still counted the failed scan as running would not scan here. The last line
    // shows that this scan ran to its end.
    handlers.btScanCtrlClick();
    EXPECT_EQ(fmMain->lastLine(), "Scan completed.") << "the second click started a scan";
    EXPECT_TRUE(handlers.windowClosing()) << "nothing is running";
}

// An accepted image whose firmware could not be read leaves none to update with: "Prog" then only
// says so, on the log view an update starts with, and opens no port.
TEST_F(MainWindow, ProgWithoutAnImageOnlySaysSo) {
    RecordingOperator op;
    // An earlier line is put in so that the exact comparison below also proves the log was
    // cleared.
    op.log = {"earlier"};
    MainFormHandlers handlers(*fmMain, op, bus.serial, folder.path());
    // Discovery has already written to the bus, so only the difference from this count shows
    // whether "Prog" sent anything.
    const std::size_t discoveryWrites = bus.serial.writes().size();

    handlers.btProgClick();

    EXPECT_EQ(op.log, (std::vector<std::string>{"Not load image firmware!"}));
    EXPECT_EQ(bus.serial.writes().size(), discoveryWrites);
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_EQ(op.focusLogCount, 1);
    EXPECT_EQ(op.processMessagesCount, 1);
}

// Both buttons are clicked on the same window, so the second scan must clear the first one's lines
// to give the same list.
TEST_F(MainWindow, AddressZeroAndTheScanButtonBothScanTheBus) {
    for (const char* button : {"btCheckNetAddr", "btScanCtrl"}) {
        SCOPED_TRACE(button);
        click(button);
        EXPECT_EQ(logLines(),
                  (std::vector<std::string>{"Scanning started ...", " ",
                                            "#1 Network Address is \"5\". Serial number is \"1234\".",
                                            " Type = 0x3C Version 02.07", "   Door A", "", "Scan completed."}));
        // Finding the controller at address 5 does not change the address field: it stays 0, so
        // the next click scans again.
        EXPECT_EQ(caption("btCheckNetAddr"), "Scan");
        EXPECT_EQ(bus.serial.openPortCount(), 0);
    }
}

TEST_F(MainWindow, RescanByTheOperatorRebuildsThePortList) {
    showActive();
    // A name that is not in the list, and focus placed elsewhere, so that the checks below show
    // the rescan both selecting the first port and moving the focus to the box.
    control<QComboBox>("cbPort")->setEditText("ttyS9");
    control("Memo1")->setFocus();
    click("btCOMrescan");
    EXPECT_EQ(control<QComboBox>("cbPort")->currentText(), "ttyUSB0");
    EXPECT_TRUE(control("cbPort")->hasFocus());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"ttyUSB0 (Ok) - K640-Torvo switched mode \"Normal\".", "",
                                                    "Available 1 converter(s)."}));
}

}  // namespace
}  // namespace trovex
