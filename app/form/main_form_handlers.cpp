#include "app/form/main_form_handlers.h"

#include "app/form/image_dialog_load.h"
#include "app/form/new_address_entry.h"
#include "core/shell/field_rules.h"
#include "core/shell/image_folder.h"
#include "core/shell/log_file.h"
#include "device/door_opening.h"
#include "device/operation_start.h"
#include "device/query_by_address.h"
#include "device/query_by_serial.h"
#include "firmware/image_load.h"
#include "firmware/update.h"
#include "link/network/network_address.h"
#include "operation/converter_discovery.h"
#include "operation/operation_context.h"
#include "scan/bus_scan.h"

#include <algorithm>
#include <utility>

namespace trovex {
namespace {

// The number fields as the operations take them. A form keeps each field in its range, so a
// value outside it is the form's fault, not one to bring into range.
NetAdr netAdrOfField(int value) { return NetAdr::from(value, kNetAdrField).value(); }
SerialNo serialNoOfField(int value) { return SerialNo::from(value, kSerialNoField).value(); }

// The character set the charset table gives a control in `language`; the default where it has none.
FontCharset charsetOf(FormControl control, Language language) {
    for (const CharsetRow& row : catalogue::charsets())
        if (row.control == controlName(control)) return catalogue::charset(row, language);
    return FontCharset::Default;
}

// Holds `operation` on the list of running ones for as long as it lives, however the operation
// ends: a throw must leave no pointer to it there.
template <typename Operation>
class Registered {
public:
    Registered(std::vector<Operation*>& running, Operation& operation) : running_(running) {
        running_.push_back(&operation);
    }
    ~Registered() { running_.pop_back(); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    std::vector<Operation*>& running_;
};

// "Prog" with an accepted image whose firmware could not be read starts as an update does, and
// only says so.
void sayImageNotLoaded(Operator& op) {
    startLog(op);
    op.processMessages();
    op.addLine(op.text(TextId::imageNotLoaded));
}

}  // namespace

MainFormHandlers::MainFormHandlers(MainForm& form, Operator& op, SerialFacility& serial,
                                   std::filesystem::path logFolder)
    : form_(form), op_(op), serial_(serial), logFolder_(std::move(logFolder)) {}

std::string MainFormHandlers::text(TextId id) const { return std::string(catalogue::message(id, language_)); }

void MainFormHandlers::addLogFileLine(std::string_view line) {
    if (form_.writeLogInfoTicked()) {
        appendLogLine(logFolder_, text(TextId::logFileName), text(TextId::logTimeFormat), line);
    }
}

void MainFormHandlers::FormCreate(std::string_view fileVersion) {
    addLogFileLine(text(TextId::startBanner));
    btCOMrescanClick(false);
    form_.setVersionText(text(TextId::versionLabel) + std::string(fileVersion));
}

bool MainFormHandlers::windowClosing() {
    if (!running_.empty()) {
        // The operation ends first, with its port closed and its last lines written.
        closeAsked_ = true;
        for (RunningOperation* operation : running_) operation->stop.request();
        return false;
    }
    addLogFileLine(text(TextId::stopBanner));
    return true;
}

template <typename Operation>
auto MainFormHandlers::runOperation(Operation operation, bool scan) {
    RunningOperation running{{form_.portName(), linkMode_}, {}, scan};
    const Registered registered(running_, running);
    OperationContext ctx(op_, serial_, running.bus, running.stop);
    auto outcome = operation(ctx);
    linkMode_ = running.bus.linkMode;
    return outcome;
}

void MainFormHandlers::closeIfAsked() {
    if (closeAsked_ && running_.empty()) form_.closeWindow();
}

void MainFormHandlers::seNetAdrChange(int value) {
    const NetAdrCaption rule = netAdrCaption(value);
    form_.setCaption(FormControl::btCheckNetAddr, text(rule.caption));
    form_.setIdentifyVisible(rule.identifyVisible);
}

void MainFormHandlers::Memo1DblClick() { op_.clearLog(); }

void MainFormHandlers::btnEnglishClick() { switchLanguage(Language::English); }

void MainFormHandlers::btnRussianClick() { switchLanguage(Language::Russian); }

void MainFormHandlers::btCOMrescanClick(bool byOperator) {
    // The system does not list a network port: the one typed in the box is probed with its ports.
    std::vector<std::string> typed;
    if (namesNetworkPort(form_.portName())) typed.push_back(form_.portName());
    form_.clearPorts();
    std::vector<std::string> ports;
    {
        // Discovery has no stop and leaves the link mode alone, but a close waits for its end as
        // for an operation's.
        RunningOperation discovery{{form_.portName(), linkMode_}, {}};
        const Registered registered(running_, discovery);
        ports = discoverConverters(op_, serial_, typed);
    }
    for (const std::string& port : ports) form_.addPort(port);
    form_.selectFirstPort();
    if (byOperator) form_.focusPorts();
    closeIfAsked();
}

void MainFormHandlers::btCheckNetAddrClick() {
    const int address = form_.netAdr();
    if (address == 0) {
        btScanCtrlClick();
        return;
    }
    const NetAdr netAdr = netAdrOfField(address);
    const auto report = runOperation([netAdr](OperationContext& ctx) { return checkNetAddr(ctx, netAdr); });
    if (report && report->serialNo) form_.setSerialNo(report->serialNo->value());
    closeIfAsked();
}

void MainFormHandlers::btCheckSNClick() {
    const SerialNo serial = serialNoOfField(form_.serialNo());
    const auto report = runOperation([serial](OperationContext& ctx) { return checkSN(ctx, serial); });
    if (report && report->netAdr) form_.setNetAdr(report->netAdr->value());
    closeIfAsked();
}

void MainFormHandlers::btSetNewNAClick() {
    const SerialNo serial = serialNoOfField(form_.serialNo());
    const NetAdr shown = netAdrOfField(form_.netAdr());
    const AddressChangeOutcome outcome = runOperation(
        [this, serial, shown](OperationContext& ctx) { return setNewNetAdrFromEntry(ctx, form_, serial, shown); });
    if (outcome.changedTo) form_.setNetAdr(outcome.changedTo->value());
    closeIfAsked();
}

void MainFormHandlers::btIdentifyClick() {
    const NetAdr address = netAdrOfField(form_.netAdr());
    runOperation([address](OperationContext& ctx) { return openDoor(ctx, address); });
    closeIfAsked();
}

// One image per run: once one is accepted the button shows its description again.
void MainFormHandlers::btLoadImageClick() {
    if (!imageInfo_.empty()) {
        showImageInfo(op_, imageInfo_);
        return;
    }
    ImageLoadOutcome outcome = loadImageFromDialog(op_, form_, imageFolder());
    if (!outcome.accepted) return;
    imageInfo_ = outcome.description;
    image_ = std::move(outcome.image);
    form_.setCaption(FormControl::TfmMain, form_.caption(FormControl::TfmMain) + "  <" +
                                               std::filesystem::path(outcome.path).filename().string() + ">");
    form_.setCaption(FormControl::btLoadImage, text(TextId::viewInfoCaption));
    form_.enableProg();
}

void MainFormHandlers::btProgClick() {
    const SerialNo serial = serialNoOfField(form_.serialNo());
    const NetAdr address = netAdrOfField(form_.netAdr());
    runOperation([this, serial, address](OperationContext& ctx) {
        if (!image_) {
            sayImageNotLoaded(ctx.op);
            return UpdateOutcome{};
        }
        return updateFirmware(ctx, *image_, serial, AddressAfterUpdate::named(address));
    });
    closeIfAsked();
}

// A click while a scan runs only asks it to stop; the scan ends at its next test.
void MainFormHandlers::btScanCtrlClick() {
    const auto scan = std::find_if(running_.begin(), running_.end(), [](const auto* running) { return running->scan; });
    if (scan != running_.end()) {
        (*scan)->stop.request();
        return;
    }
    form_.setCaption(FormControl::btCheckNetAddr, text(TextId::stopCaption));
    runOperation([](OperationContext& ctx) { return scanBus(ctx); }, true);
    form_.setCaption(FormControl::btCheckNetAddr, text(TextId::scanCaption));
    closeIfAsked();
}

void MainFormHandlers::switchLanguage(Language language) {
    if (language == language_) return;
    language_ = language;
    applyLanguage();
}

// Every name in the catalogue's tables is one of the window's controls (the form's tests hold it).
void MainFormHandlers::applyLanguage() {
    for (const CaptionRow& row : catalogue::captions()) {
        if (const auto control = formControlNamed(row.control))
            form_.setCaption(*control, catalogue::textIn(row.english, row.russian, language_));
    }
    for (const FontRow& row : catalogue::fonts()) {
        if (const auto control = formControlNamed(row.control))
            form_.setControlFont(*control, row.font, charsetOf(*control, language_));
    }
}

}  // namespace trovex
