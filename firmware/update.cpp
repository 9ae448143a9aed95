#include "firmware/update.h"

#include "core/code_page.h"
#include "core/utf8_path.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "firmware/end_status.h"
#include "firmware/firmware_payload.h"
#include "firmware/loader_protocol.h"
#include "firmware/loader_replies.h"
#include "firmware/loader_requests.h"
#include "operation/exchange.h"
#include "operation/port_access.h"
#include "operation/port_failure.h"

#include <filesystem>
#include <memory>
#include <string>

namespace trovex {
namespace {

constexpr int kDeviceCheckAttempts = 3;
constexpr int kActivationPauseMs = 100;  // lets the loader start before its answers are awaited
constexpr int kLoaderWaitMs = 120;       // what a wait request asks for
constexpr int kStartupPauseMs = 1000;    // the new firmware needs this long at least
constexpr int kRestartPolls = 21;
constexpr int kRestartPollPauseMs = 200;
constexpr std::size_t kRestartReplyLength = 6;

enum class State { deviceCheck, loaderActivation, transferStart, transfer, finish, restartWait, end };

class FirmwareUpdate {
public:
    FirmwareUpdate(OperationContext& ctx, const LoadedImage& image, SerialNo serialNo, AddressAfterUpdate addressAfter)
        : ctx_(ctx), op_(ctx.op), image_(image), serialNo_(serialNo.value()), addressAfter_(addressAfter) {}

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

    State transferStart() {
        if (!send(keyword(kProgKeyword))) return State::end;
        op_.WriteLog(op_.text(TextId::uploadToSerialNo) + std::to_string(serialNo_));
        return State::transfer;
    }

    // One request of the loader, answered. Every answer is a send, so no reply is looked at twice.
    State transfer() {
        const LoaderReply request = readLoaderReply(lastReply_);
        switch (request.kind) {
            case LoaderReply::Kind::silent:
                return endWith(TextId::wrongAnswer);
            case LoaderReply::Kind::unusable:
                // Between blocks, so the only place a stop can end the transfer; it ends as silence does.
                if (ctx_.stop.requested()) return endWith(TextId::wrongAnswer);
                if (!send(keyword(kNextKeyword))) return State::end;
                addLine(TextId::synchronization);
                return State::transfer;
            case LoaderReply::Kind::bootNotice:
                addLine(TextId::updateStarted);
                return send(keyword(kNextKeyword)) ? State::transfer : State::end;
            case LoaderReply::Kind::block:
                return serveBlock(request);
            case LoaderReply::Kind::name:
                op_.showProgress({image_.payloadLength, image_.payloadLength, true});
                return send(rqFileName(lastReply_.reply, imageFileName())) ? State::transfer : State::end;
            case LoaderReply::Kind::wait:
                ctx_.serial.sleep(kLoaderWaitMs);
                return send(keyword(kNextKeyword)) ? State::transfer : State::end;
            case LoaderReply::Kind::end:
                outcome_.endStatus = request.endStatus;
                return State::finish;
        }
        return State::end;
    }

    State serveBlock(const LoaderReply& request) {
        const std::uint32_t payloadSize = image_.payloadLength;
        const std::uint64_t blockEnd = std::uint64_t{request.blockOffset} + request.blockCount;
        const auto block = blockEnd <= payloadSize
                               ? payloadBytes(image_.firmware, request.blockOffset, request.blockCount)
                               : std::nullopt;
        if (!block) return endWith(op_.text(TextId::fileSizeError) + image_.path + op_.text(TextId::fileSizeMismatch));
        op_.showProgress({request.blockOffset, payloadSize});
        return send(rqBlockData(lastReply_.reply, *block)) ? State::transfer : State::end;
    }

    State finish() {
        outcome_.ending = endStatusText(op_, *outcome_.endStatus);
        op_.addLine(outcome_.ending);
        op_.WriteLog(outcome_.ending);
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
        outcome_.netAdrAfter = restartedAt;
        const std::optional<NetAdr> netAdr = addressAfter_.resolve(outcome_.netAdrBefore);
        if (!netAdr || *netAdr == restartedAt) return;
        if (!send(rqSetNetAdr(serialNo_, *netAdr))) return;
        // Where it answers now is what it confirms; without a confirmation that is not known.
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
    const std::uint16_t serialNo_;
    const AddressAfterUpdate addressAfter_;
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
