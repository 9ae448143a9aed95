/*
 * Gives the controller with a given serial number a new network address over one opened port. The
 * order matters: read its device info, make sure nothing answers at the wanted address, send the
 * change, then compare the address in the reply. A step that fails returns an empty outcome and
 * ends the run. setNewNetAdr wraps this and adds the port's state.
 */
#include "device/address_change.h"

#include "device/operation_start.h"
#include "device/replies.h"
#include "device/requests.h"
#include "operation/exchange.h"
#include "operation/port_access.h"

#include <string>

namespace trovex {
namespace {

// The controller has the wanted address; `changedTo` when it has just taken it.
AddressChangeOutcome hasAddress(std::optional<NetAdr> changedTo) { return {true, changedTo, false}; }

AddressChangeOutcome changeAddress(OperationContext& ctx, SerialNo serialNo, NetAdr wanted, OldNetAdrNamed oldNetAdr) {
    Operator& op = ctx.op;
    startLog(op);
    op.processMessages();

    keepLoaderElseNormal(ctx.bus);
    auto port = openInLinkMode(ctx);
    if (!port) return {};

    const auto info = readDeviceInfo(exchange(ctx, *port, rqDevInfoSN(serialNo), kReplyWaitMs).reply);
    if (!info) {
        op.addLine(op.text(TextId::noAnswer));
        return {};
    }
    if (info->LoaderActive()) {
        op.showError(op.text(TextId::deviceInLoader));
        return {};
    }
    // Must come before the probe: the controller itself would answer there, and its own address
    // would be reported as in use.
    if (info->NetAdr == wanted.value()) {
        op.addLine(op.text(TextId::addressAlreadySet));
        return hasAddress(std::nullopt);
    }
    // Anything at all answering at the wanted address means it is taken; only silence frees it.
    const ExchangeResult probe = exchange(ctx, *port, rqConfig(wanted), kReplyWaitMs);
    // A failed port is no proof of silence, so it must not count as a free address.
    if (probe.portFailed()) return {};
    if (!probe.timedOut()) {
        op.showError(op.text(TextId::addressInUse));
        op.addLine(op.text(TextId::addressInUse));
        return {};
    }

    const ExchangeResult confirmation = exchange(ctx, *port, rqSetNetAdr(serialNo, wanted), kSetNetAdrWaitMs);
    if (confirmation.portFailed()) return {};
    // Without a reply it stays unknown whether the controller took the address, so no change is
    // reported.
    if (confirmation.timedOut()) {
        op.addLine(op.text(TextId::addressNotConfirmed));
        return {};
    }
    const auto confirmed = readNetAdr(confirmation.reply);
    if (!confirmed) {
        op.addLine(op.text(TextId::addressWrongAnswer));
        return {};
    }
    // A readable reply is not enough; it must name the wanted address.
    if (*confirmed != wanted.value()) {
        op.addLine(op.text(TextId::addressNotSet));
        return {};
    }

    // When resolve yields no old address, the message shows "?" in its place.
    const std::optional<NetAdr> oldShown = oldNetAdr.resolve(info->NetAdr);
    const std::string success = op.text(TextId::addressChangedFrom) +
                                (oldShown ? std::to_string(oldShown->value()) : "?") +
                                op.text(TextId::addressChangedTo) + std::to_string(wanted.value()) + ".";
    op.addLine(success);
    op.addLogFileLine(success);
    return hasAddress(wanted);
}

}  // namespace

AddressChangeOutcome setNewNetAdr(OperationContext& ctx, SerialNo serialNo, NetAdr newNetAdr,
                                  OldNetAdrNamed oldNetAdr) {
    AddressChangeOutcome outcome = changeAddress(ctx, serialNo, newNetAdr, oldNetAdr);
    // Set here once for every return path, since the early returns in changeAddress leave the flag
    // at its default.
    outcome.portFailed = ctx.portFailed;
    return outcome;
}

}  // namespace trovex
