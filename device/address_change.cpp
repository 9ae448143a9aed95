#include "device/address_change.h"

#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/requests.h"
#include "operation/exchange.h"
#include "operation/port_access.h"

#include <string>

namespace trovex {
namespace {

// The controller has the wanted address; `changedTo` when it has just taken it.
AddressChangeOutcome hasAddress(std::optional<int> changedTo) { return {true, changedTo, false}; }

AddressChangeOutcome changeAddress(OperationContext& ctx, int serialNo, int wanted, OldNetAdrNamed oldNetAdr) {
    Operator& op = ctx.op;
    startLog(op);
    op.processMessages();
    const auto wantedByte = static_cast<std::uint8_t>(wanted);

    keepLoaderElseNormal(ctx.bus);
    auto port = openInLinkMode(ctx);
    if (!port) return {};
    const std::uint16_t serialNoOnWire = serialNoBytes(serialNo);

    const auto info = readDeviceInfo(exchange(ctx, *port, rqDevInfoSN(serialNoOnWire), kReplyWaitMs).reply);
    if (!info) {
        op.addLine(op.text(TextId::noAnswer));
        return {};
    }
    if (info->LoaderActive()) {
        op.showError(op.text(TextId::deviceInLoader));
        return {};
    }
    if (info->NetAdr == wantedByte) {
        op.addLine(op.text(TextId::addressAlreadySet));
        return hasAddress(std::nullopt);
    }
    // Anything at all answering at the wanted address means it is taken; only silence frees it.
    const ExchangeResult probe = exchange(ctx, *port, rqConfig(wantedByte), kReplyWaitMs);
    if (probe.portFailed()) return {};
    if (!probe.timedOut()) {
        op.showError(op.text(TextId::addressInUse));
        op.addLine(op.text(TextId::addressInUse));
        return {};
    }

    const ExchangeResult confirmation = exchange(ctx, *port, rqSetNetAdr(serialNoOnWire, wantedByte), kSetNetAdrWaitMs);
    if (confirmation.portFailed()) return {};
    if (confirmation.timedOut()) {
        op.addLine(op.text(TextId::addressNotConfirmed));
        return {};
    }
    const auto confirmed = readNetAdr(confirmation.reply);
    if (!confirmed) {
        op.addLine(op.text(TextId::addressWrongAnswer));
        return {};
    }
    if (*confirmed != wantedByte) {
        op.addLine(op.text(TextId::addressNotSet));
        return {};
    }

    const std::optional<int> oldShown = oldNetAdr.resolve(info->NetAdr);
    const std::string success = op.text(TextId::addressChangedFrom) + (oldShown ? std::to_string(*oldShown) : "?") +
                                op.text(TextId::addressChangedTo) + std::to_string(wanted) + ".";
    op.addLine(success);
    op.WriteLog(success);
    return hasAddress(wanted);
}

}  // namespace

AddressChangeOutcome setNewNetAdr(OperationContext& ctx, int serialNo, int newNetAdr, OldNetAdrNamed oldNetAdr) {
    AddressChangeOutcome outcome = changeAddress(ctx, serialNo, newNetAdr, oldNetAdr);
    outcome.portFailed = ctx.portFailed;
    return outcome;
}

}  // namespace trovex
