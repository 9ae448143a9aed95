#include "app/form/new_address_entry.h"

#include "core/decimal.h"
#include "device/operation_start.h"

#include <optional>
#include <string>
#include <string_view>

namespace trovex {
namespace {

// The entry as an address a controller can be given: a decimal number, leading blanks and a sign
// allowed as in the usual conversion; nothing for any other entry.
std::optional<NetAdr> givableEntry(std::string_view entry) {
    const std::optional<long long> number = readDecimal(entry, {.blanksBefore = " ", .sign = true}).number();
    if (!number) return std::nullopt;
    return NetAdr::from(*number, kGivableNetAdrs);
}

}  // namespace

AddressChangeOutcome setNewNetAdrFromEntry(OperationContext& ctx, FormDialogs& dialogs, SerialNo serialNo,
                                           NetAdr shownNetAdr) {
    Operator& op = ctx.op;
    const std::optional<std::string> entry = dialogs.inputBox(
        op.text(TextId::newAddressTitle), op.text(TextId::newAddressPrompt), std::to_string(shownNetAdr.value()));
    if (!entry || entry->empty() || *entry == "0") return {};

    const std::optional<NetAdr> wanted = givableEntry(*entry);
    if (!wanted) {
        // The change has started by the time the entry is judged: its box comes on an empty log.
        startLog(op);
        op.processMessages();
        op.showError(op.text(TextId::invalidAddress) + *entry + "\"!");
        return {};
    }
    return setNewNetAdr(ctx, serialNo, *wanted, OldNetAdrNamed::shown(shownNetAdr));
}

}  // namespace trovex
