#include "firmware/update.h"

#include "core/code_page.h"
#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/report_lines.h"
#include "device/requests.h"
#include "firmware/end_status.h"
#include "firmware/firmware_stream.h"
#include "firmware/loader_replies.h"
#include "firmware/loader_requests.h"
#include "link/exchange.h"
#include "link/port_access.h"
#include "link/port_failure.h"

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
// Addresses a controller can be given: 0 is the field's scan setting and 255 is refused.
constexpr int kFirstNetAdr = 1;
constexpr int kLastNetAdr = 254;

enum class State { deviceCheck, loaderActivation, transferStart, transfer, finish, restartWait, end };

class FirmwareUpdate {
public:
    explicit FirmwareUpdate(OperationContext& ctx) : ctx_(ctx), window_(ctx.window) {}

    UpdateOutcome run() {
        startLog(window_);
        window_.processMessages();
        if (ctx_.state.stmFirmWare.empty()) {
            addLine(IDS_48);
            return outcome_;
        }
        serialNo_ = serialNoField(window_);
        keepLoaderElseNormal(ctx_.state);
        port_ = OpenComInMode(ctx_);
        if (!port_) return outcome_;
        for (State state = State::deviceCheck; state != State::end;) state = step(state);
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

    // A controller that stays silent may be in its loader, which answers only in the loader mode.
    State deviceCheck() {
        for (int attempt = 1;; ++attempt) {
            if (!send(rqDevInfoSN(serialNo_))) return State::end;
            const bool lastAttempt = attempt == kDeviceCheckAttempts;
            if (isTimeoutMarker(reply_) && !lastAttempt) {
                ctx_.state.oComMode = cmLoader;
                if (!reopen()) return State::end;
                continue;
            }
            if (reply_.empty() && attempt > 1) return endWith(IDS_5);
            break;
        }
        const auto info = readDeviceInfo(reply_);
        if (!info) return endWith(IDS_51);
        outcome_.device = info;
        addTypeAndVersion(window_, *info);
        if (info->LoaderActive()) {
            addLine(IDS_37);
            return State::transferStart;
        }
        return State::loaderActivation;
    }

    State loaderActivation() {
        if (!send(keyword(IDS_55))) return State::end;
        ctx_.serial.sleep(kActivationPauseMs);
        try {
            port_->purge(PurgeRxClear);  // whatever the firmware said on its way out
        } catch (const SerialError& error) {
            notePortFailure(ctx_, error);
            return endWith(IDS_51);
        }
        if (!send(rqDevInfoSN(serialNo_))) return State::end;
        const auto info = readDeviceInfo(reply_);
        if (!info) return endWith(IDS_51);
        if (!info->LoaderActive()) return endWith(IDS_57);
        addLine(IDS_58);
        return State::transferStart;
    }

    State transferStart() {
        if (!send(keyword(IDS_55))) return State::end;
        window_.WriteLog(window_.text(IDS_60) + std::to_string(serialNo_));
        return State::transfer;
    }

    // One request of the loader, answered. Every answer is a send, so no reply is looked at twice.
    State transfer() {
        const LoaderReply request = readLoaderReply(reply_, window_.text(IDS_63));
        switch (request.kind) {
            case LoaderReply::Kind::silent:
                return endWith(IDS_51);
            case LoaderReply::Kind::unusable:
                if (!send(keyword(IDS_61))) return State::end;
                addLine(IDS_62);
                return State::transfer;
            case LoaderReply::Kind::bootNotice:
                addLine(IDS_65);
                return send(keyword(IDS_61)) ? State::transfer : State::end;
            case LoaderReply::Kind::block:
                return serveBlock(request);
            case LoaderReply::Kind::name:
                window_.replaceLastLine(window_.text(IDS_70));
                return send(rqFileName(reply_, imageFileName())) ? State::transfer : State::end;
            case LoaderReply::Kind::wait:
                ctx_.serial.sleep(kLoaderWaitMs);
                return send(keyword(IDS_61)) ? State::transfer : State::end;
            case LoaderReply::Kind::end:
                outcome_.endStatus = request.endStatus;
                return State::finish;
        }
        return State::end;
    }

    State serveBlock(const LoaderReply& request) {
        const Bytes& stream = ctx_.state.stmFirmWare;
        const std::uint32_t payloadSize = payloadLength(stream);
        const std::uint64_t blockEnd = std::uint64_t{request.blockOffset} + request.blockCount;
        const auto block =
            blockEnd <= payloadSize ? payloadBytes(stream, request.blockOffset, request.blockCount) : std::nullopt;
        if (!block) return endWith(window_.text(IDS_68) + ctx_.state.ProgFile + window_.text(IDS_69));
        showProgress(request.blockOffset, payloadSize);
        return send(rqBlockData(reply_, *block)) ? State::transfer : State::end;
    }

    // One progress line, replaced in place; the bracket lets the log view show the change once.
    void showProgress(std::uint32_t offset, std::uint32_t payloadSize) {
        const std::uint64_t percent = offset >= payloadSize ? 100 : std::uint64_t{offset} * 100 / payloadSize;
        const std::string progress = window_.text(IDS_66) + std::to_string(percent) + "%";
        window_.beginUpdate();
        if (window_.lastLine().find(window_.text(IDS_67)) != std::string::npos)
            window_.replaceLastLine(progress);
        else
            window_.addLine(progress);
        window_.endUpdate();
    }

    State finish() {
        const std::string result = endStatusText(window_, *outcome_.endStatus);
        window_.addLine(result);
        window_.WriteLog(result);
        addLine(IDS_80);
        ctx_.serial.sleep(kStartupPauseMs);
        return State::restartWait;
    }

    State restartWait() {
        for (int poll = 0; poll < kRestartPolls; ++poll) {
            if (!send(rqGetNetAdr(serialNo_))) return State::end;
            if (reply_.size() == kRestartReplyLength) {
                outcome_.restarted = true;
                addLine(IDS_81);
                restoreNetAdr(*readNetAdr(reply_));
                return State::end;
            }
            ctx_.serial.sleep(kRestartPollPauseMs);
        }
        return endWith(IDS_83);
    }

    // The loader may have started the new firmware at another address.
    void restoreNetAdr(std::uint8_t restartedAt) {
        const int wanted = window_.netAdr();
        if (wanted == restartedAt || wanted < kFirstNetAdr || wanted > kLastNetAdr) return;
        const auto netAdr = static_cast<std::uint8_t>(wanted);
        if (!send(rqSetNetAdr(serialNo_, netAdr))) return;
        if (!send(rqOpenDoor(netAdr))) return;
        addLine(IDS_82);
    }

    // One exchange, whose reply becomes reply_. A port that has failed ends the update.
    bool send(const Bytes& request) {
        reply_ = ExPack(ctx_, *port_, request, kReplyWaitMs);
        if (!ctx_.portFailed) return true;
        addLine(IDS_51);
        return false;
    }

    bool reopen() {
        port_.reset();
        port_ = OpenComInMode(ctx_);
        return port_ != nullptr;
    }

    Bytes keyword(TextId text) const { return rqLoaderKeyword(serialNo_, window_.text(text)); }

    Bytes imageFileName() const { return utf8ToAnsi(std::filesystem::path(ctx_.state.ProgFile).filename().string()); }

    void addLine(TextId text) { window_.addLine(window_.text(text)); }

    State endWith(TextId text) { return endWith(window_.text(text)); }
    State endWith(const std::string& line) {
        window_.addLine(line);
        return State::end;
    }

    OperationContext& ctx_;
    Window& window_;
    std::uint16_t serialNo_ = 0;
    std::unique_ptr<SerialPort> port_;  // closed when the update goes
    Bytes reply_;
    UpdateOutcome outcome_;
};

}  // namespace

UpdateOutcome btProgClick(OperationContext& ctx) { return FirmwareUpdate(ctx).run(); }

}  // namespace trovex
