#pragma once

#include "app/form/main_form.h"
#include "core/catalogue/catalogue.h"
#include "core/operator.h"
#include "core/stop_request.h"
#include "firmware/loaded_image.h"
#include "link/bus_session.h"
#include "link/link_mode.h"
#include "link/serial_facility.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// The main window's handlers and the state its operations share, for every toolkit's window:
// each reads the form's fields, runs its operation on the port the form names, and puts the
// outcome back into the form. The window forwards its events here and is the operator.
class MainFormHandlers {
public:
    // `logFolder` is where the log file goes, chosen once at start-up (core/shell/log_folder.h).
    MainFormHandlers(MainForm& form, Operator& op, SerialFacility& serial, std::filesystem::path logFolder);

    Language language() const { return language_; }
    std::string text(TextId id) const;
    // The operator's addLogFileLine: into the log file while "Write Log Info" is ticked.
    void addLogFileLine(std::string_view text);

    // Captions and fonts of the active language, overwriting what the operations set.
    void applyLanguage();

    // `fileVersion` is the executable's, for the status bar.
    void FormCreate(std::string_view fileVersion);
    // Whether the window closes now, its stop line written. During an operation it asks the
    // operation to stop and closes the window once that has ended.
    bool windowClosing();

    void seNetAdrChange(int value);
    void Memo1DblClick();
    void btnEnglishClick();
    void btnRussianClick();
    // `byOperator` is false at start-up, when the focus stays where it is.
    void btCOMrescanClick(bool byOperator);
    void btCheckNetAddrClick();
    void btCheckSNClick();
    void btSetNewNAClick();
    void btIdentifyClick();
    void btLoadImageClick();
    void btProgClick();
    // Starts the bus scan, or asks the running one to stop.
    void btScanCtrlClick();

private:
    // What one operation works on while it runs: its own copy of the bus, its stop request.
    struct RunningOperation {
        BusSession bus;
        StopRequest stop;
        bool scan = false;  // the bus scan, which its button's second click asks to stop
    };

    // Runs `operation` on the port the form names, in the link mode kept from the last one;
    // keeps the mode it leaves. A close asked meanwhile waits for its end, however it ends; the
    // caller then closes the window.
    template <typename Operation>
    auto runOperation(Operation operation, bool scan = false);
    void closeIfAsked();
    void switchLanguage(Language language);

    MainForm& form_;
    Operator& op_;
    SerialFacility& serial_;
    std::filesystem::path logFolder_;
    LinkMode linkMode_ = LinkMode::Normal;    // the bus's link mode, kept from one operation to the next
    std::vector<RunningOperation*> running_;  // the innermost last: a click nests an operation
    bool closeAsked_ = false;
    std::optional<LoadedImage> image_;
    std::string imageInfo_;  // the accepted image's description; empty until one is accepted
    Language language_ = Language::English;
};

}  // namespace trovex
