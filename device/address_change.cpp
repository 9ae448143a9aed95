#include "device/address_change.h"

#include "device/field_bytes.h"
#include "device/operation_start.h"
#include "device/replies.h"
#include "device/requests.h"
#include "link/exchange.h"
#include "link/port_access.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace trovex {
namespace {

constexpr int kMinNetAdr = 1;
constexpr int kMaxNetAdr = 254;  // 255 is not given to a controller
constexpr int kNotANumber = -1;

// The entry as a decimal integer, leading blanks and a "+" allowed as in the
// usual conversion, or kNotANumber.
int entryValue(std::string_view entry) {
    entry.remove_prefix(std::min(entry.find_first_not_of(' '), entry.size()));
    if (entry.starts_with('+')) entry.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (error != std::errc{} || end != entry.data() + entry.size()) return kNotANumber;
    return value;
}

// The controller has the wanted address; `changedTo` when it has just taken it.
AddressChangeOutcome hasAddress(std::optional<int> changedTo) { return {true, changedTo, false}; }

AddressChangeOutcome changeAddress(OperationContext& ctx, int serialNo, int shownNetAdr) {
    Operator& op = ctx.op;
    const auto entry =
        op.inputBox(op.text(TextId::newAddressTitle), op.text(TextId::newAddressPrompt), std::to_string(shownNetAdr));
    if (!entry || entry->empty() || *entry == "0") return {};

    startLog(op);
    op.processMessages();

    const int wanted = entryValue(*entry);
    if (wanted < kMinNetAdr || wanted > kMaxNetAdr) {
        op.showError(op.text(TextId::invalidAddress) + *entry + "\"!");
        return {};
    }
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

    const std::string success = op.text(TextId::addressChangedFrom) + std::to_string(shownNetAdr) +
                                op.text(TextId::addressChangedTo) + std::to_string(wanted) + ".";
    op.addLine(success);
    op.WriteLog(success);
    return hasAddress(wanted);
}

}  // namespace

AddressChangeOutcome setNewNetAdr(OperationContext& ctx, int serialNo, int shownNetAdr) {
    AddressChangeOutcome outcome = changeAddress(ctx, serialNo, shownNetAdr);
    outcome.portFailed = ctx.portFailed;
    return outcome;
}

}  // namespace trovex
