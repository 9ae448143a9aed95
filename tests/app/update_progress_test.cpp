// The window is blocked while an update runs: every change of the progress line must still reach the screen.
#include "app/window/main_window.h"
#include "tests/app/image_through_dialog.h"
#include "tests/app/window_controls.h"
#include "tests/firmware/firmware_image.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/virtual_bus.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace trovex {
namespace {

// Notes the log view's last line each time the log view is painted.
class PaintWatch : public QObject {
public:
    // A QPlainTextEdit paints its text on its viewport, so the filter has to sit there and not on
    // the view itself.
    explicit PaintWatch(QPlainTextEdit& view) : view_(view) { view.viewport()->installEventFilter(this); }

    std::set<std::string> progressPainted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The filter runs before the paint is carried out, so this is the text about to be
            // drawn. Repeated paints of one line count once in the set.
            const std::string last = view_.document()->lastBlock().text().toStdString();
            if (last.starts_with("Progress - ")) progressPainted.insert(last);
        }
        // True would swallow the event and the view would never paint.
        return false;
    }

private:
    QPlainTextEdit& view_;
};

TEST(UpdateProgress, EveryPercentageOfAnUpdateOfHundredsOfBlocksIsPainted) {
    // More blocks than percentages: each of the 300 moves the progress by a third of a percent, so
    // none from 0 to 100 is skipped.
    constexpr std::size_t kBlocks = 300;
    const test::FreshFolder folder("trovex-update-progress");
    VirtualBus bus;
    const Bytes payload = imagePayload(255 * kBlocks);
    bus.controller.config().loader.payload = payload;
    qt::TfmMain fmMain(bus.serial, folder.path());
    loadImageThroughTheDialog(fmMain, folder.path() / "door.rom", payload);
    findControl<QSpinBox>(fmMain, "seSN")->setValue(1234);
    fmMain.show();
    // A window not yet exposed gets no paint events, and the watch would note nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fmMain));
    PaintWatch watch(*findControl<QPlainTextEdit>(fmMain, "Memo1"));

    // The click runs the whole update before it returns, so the log can be checked straight after
    // it.
    findControl<QAbstractButton>(fmMain, "btProg")->click();

    ASSERT_EQ(logViewLines(fmMain).back(), "Firmware started successfully.");
    std::set<std::string> expected;
    for (int percent = 0; percent <= 100; ++percent) expected.insert("Progress - " + std::to_string(percent) + "%");
    EXPECT_EQ(watch.progressPainted, expected);
}

}  // namespace
}  // namespace trovex
