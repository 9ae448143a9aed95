#include "firmware/update.h"

#include "core/code_page.h"
#include "core/utf8_path.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "firmware/end_status.h"
#include "firmware/loader_conversation.h"
#include "firmware/loader_protocol.h"
#include "firmware/loader_requests.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "operation/port_failure.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace trovex {
namespace {

constexpr int kDeviceCheckAttempts = 3;
constexpr int kActivationPauseMs = 100;  // lets the loader start before its answers are awaited
constexpr int kStartupPauseMs = 1000;    // the new firmware needs this long at least
constexpr int kRestartPolls = 21;
constexpr int kRestartPollPauseMs = 200;
constexpr std::size_t kRestartReplyLength = 6;

enum class State { deviceCheck, loaderActivation, transferStart, transfer, finish, restartWait, end };

class FirmwareUpdate {
public:
    FirmwareUpdate(OperationContext& ctx, const LoadedImage& image, SerialNo serialNo, AddressAfterUpdate addressAfter)
        : ctx_(ctx),
          op_(ctx.op),
          image_(image),
          serialNo_(serialNo),
          addressAfter_(addressAfter),
          conversation_(serialNo_, image, imageFileName()) {}

    UpdateOutcome run() {
        keepLoaderElseNormal(ctx_.bus);
        port_ = openInLinkMode(ctx_);
        State state = port_ ? State::deviceCheck : portDidNotOpen();
        while (state != State::end) state = step(state);
        outcome_.portFailed = ctx_.portFailed;
        return outcome_;
    }

private:
    State step(State state) {
        switch (state) {
            case State::deviceCheck:
                return deviceCheck();
            case State::loaderActivation:
                return loaderActivation();
            case State::transferStart:
                return transferStart();
            case State::transfer:
                return transfer();
            case State::finish:
                return finish();
            case State::restartWait:
                return restartWait();
            case State::end:
                break;
        }
        return State::end;
    }

    // A controller that stays silent may be in its loader, which answers only in the loader link.
    State deviceCheck() {
        for (int attempt = 1;; ++attempt) {
            if (!send(rqDevInfoSN(serialNo_))) return State::end;
            const bool lastAttempt = attempt == kDeviceCheckAttempts;
            if (lastReply_.timedOut() && !lastAttempt) {
                if (!reopenInLoaderLink(ctx_, port_)) return portDidNotOpen();
                continue;
            }
            if (lastReply_.reply.empty() && !lastReply_.timedOut() && attempt > 1) return endWith(TextId::noAnswer);
            break;
        }
        const auto info = readDeviceInfo(lastReply_.reply);
        if (!info) return endWith(TextId::wrongAnswer);
        outcome_.device = info;
        if (!info->LoaderActive()) outcome_.netAdrBefore = info->NetAdr;
        addTypeAndVersion(op_, *info);
        if (info->LoaderActive()) {
            addLine(TextId::loaderActive);
            return State::transferStart;
        }
        return State::loaderActivation;
    }

    State loaderActivation() {
        if (!send(keyword(kProgKeyword))) return State::end;
        ctx_.serial.sleep(kActivationPauseMs);
        try {
            port_->purge(PurgeRxClear);  // whatever the firmware said on its way out
        } catch (const SerialError& error) {
            notePortFailure(ctx_, error);
            return endWith(TextId::wrongAnswer);
        }
        if (!send(rqDevInfoSN(serialNo_))) return State::end;
        const auto info = readDeviceInfo(lastReply_.reply);
        if (!info) return endWith(TextId::wrongAnswer);
        if (!info->LoaderActive()) return endWith(TextId::loaderNotStarted);
        addLine(TextId::loaderActivated);
        return State::transferStart;
    }

    State transferStart() { return carryOut(conversation_.start()); }

    State transfer() { return carryOut(conversation_.answer(lastReply_, ctx_.stop.requested())); }

    // One turn of the loader conversation, done in its order; a request that does not go
    // through ends the update before the rest of the turn.
    State carryOut(const LoaderActions& actions) {
        for (const LoaderAction& action : actions) {
            const std::optional<State> next = std::visit([this](const auto& each) { return act(each); }, action);
            if (next) return *next;
        }
        return State::transfer;
    }

    // Each action carried out over the port or through the operator; a state leaves the turn.
    std::optional<State> act(const loader_action::Send& request) {
        if (send(request.payload)) return std::nullopt;
        return State::end;
    }
    std::optional<State> act(const loader_action::Pause& pause) {
        ctx_.serial.sleep(pause.ms);
        return std::nullopt;
    }
    std::optional<State> act(const loader_action::AddLine& line) {
        addLine(line.text);
        return std::nullopt;
    }
    std::optional<State> act(const loader_action::LogFileLine& line) {
        op_.addLogFileLine(op_.text(line.text) + std::to_string(line.number));
        return std::nullopt;
    }
    std::optional<State> act(const Progress& progress) {
        op_.showProgress(progress);
        return std::nullopt;
    }
    std::optional<State> act(const loader_action::End& end) {
        using Kind = loader_action::End::Kind;
        switch (end.kind) {
            case Kind::reported:
                outcome_.endStatus = end.endStatus;
                return State::finish;
            case Kind::silent:
            case Kind::stopped:
                return endWith(TextId::wrongAnswer);
            case Kind::beyondPayload:
                return endWith(op_.text(TextId::fileSizeError) + image_.path + op_.text(TextId::fileSizeMismatch));
        }
        return State::end;
    }

    State finish() {
        outcome_.ending = endStatusText(op_, *outcome_.endStatus);
        op_.addLine(outcome_.ending);
        op_.addLogFileLine(outcome_.ending);
        addLine(TextId::waitingForFirmware);
        ctx_.serial.sleep(kStartupPauseMs);
        return State::restartWait;
    }

    State restartWait() {
        for (int poll = 0; poll < kRestartPolls; ++poll) {
            if (!send(rqGetNetAdr(serialNo_))) return State::end;
            if (lastReply_.reply.size() == kRestartReplyLength) {
                outcome_.restarted = true;
                addLine(TextId::firmwareStarted);
                restoreNetAdr(*readNetAdr(lastReply_.reply));
                return State::end;
            }
            ctx_.serial.sleep(kRestartPollPauseMs);
        }
        return endWith(TextId::firmwareNotRunning);
    }

    // The loader may have started the new firmware at another address.
    void restoreNetAdr(std::uint8_t restartedAt) {
        outcome_.restartedAt = restartedAt;
        outcome_.netAdrAfter = restartedAt;
        const std::optional<NetAdr> netAdr = addressAfter_.resolve(outcome_.netAdrBefore);
        if (!netAdr || *netAdr == restartedAt) return;
        outcome_.netAdrGiven = netAdr->value();
        // Where it answers now is what it confirms; without a confirmation that is not known.
        outcome_.netAdrAfter.reset();
        if (!send(rqSetNetAdr(serialNo_, *netAdr))) return;
        outcome_.netAdrAfter = readNetAdr(lastReply_.reply);
        if (!send(rqOpenDoor(*netAdr))) return;
        addLine(TextId::openDoorSent);
    }

    // One exchange, whose result becomes lastReply_. A port that has failed ends the update.
    bool send(const Bytes& request) {
        lastReply_ = exchange(ctx_, *port_, request, kReplyWaitMs);
        if (!lastReply_.portFailed()) return true;
        endWith(TextId::wrongAnswer);
        return false;
    }

    // The port would not open, at the start or at a reopening: its error box said why.
    State portDidNotOpen() {
        outcome_.ending = ctx_.openError;
        return State::end;
    }

    Bytes keyword(std::string_view word) const { return rqLoaderKeyword(serialNo_, word); }

    Bytes imageFileName() const { return utf8ToAnsi(utf8FromPath(pathFromUtf8(image_.path).filename())); }

    void addLine(TextId text) { op_.addLine(op_.text(text)); }

    State endWith(TextId text) { return endWith(op_.text(text)); }
    // A loader's report of failure, or of success that the new firmware bore out, stays what
    // the update came to; otherwise the line it ends with says it.
    State endWith(const std::string& line) {
        op_.addLine(line);
        if (!outcome_.endStatus || (*outcome_.endStatus == 0 && !outcome_.restarted)) outcome_.ending = line;
        return State::end;
    }

    OperationContext& ctx_;
    Operator& op_;
    const LoadedImage& image_;
    const SerialNo serialNo_;
    const AddressAfterUpdate addressAfter_;
    const LoaderConversation conversation_;
    std::unique_ptr<SerialPort> port_;  // closed when the update goes
    ExchangeResult lastReply_;
    UpdateOutcome outcome_;
};

}  // namespace

UpdateOutcome updateFirmware(OperationContext& ctx, const LoadedImage& image, SerialNo serialNo,
                             AddressAfterUpdate addressAfter) {
    startLog(ctx.op);
    ctx.op.processMessages();
    return FirmwareUpdate(ctx, image, serialNo, addressAfter).run();
}

}  // namespace trovex
