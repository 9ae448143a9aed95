#include "app/form/new_address_entry.h"

#include "device/operation_start.h"

#include <algorithm>
#include <charconv>
#include <optional>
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

}  // namespace

AddressChangeOutcome setNewNetAdrFromEntry(OperationContext& ctx, FormDialogs& dialogs, int serialNo, int shownNetAdr) {
    Operator& op = ctx.op;
    const std::optional<std::string> entry = dialogs.inputBox(
        op.text(TextId::newAddressTitle), op.text(TextId::newAddressPrompt), std::to_string(shownNetAdr));
    if (!entry || entry->empty() || *entry == "0") return {};

    const int wanted = entryValue(*entry);
    if (wanted < kMinNetAdr || wanted > kMaxNetAdr) {
        // The change has started by the time the entry is judged: its box comes on an empty log.
        startLog(op);
        op.processMessages();
        op.showError(op.text(TextId::invalidAddress) + *entry + "\"!");
        return {};
    }
    return setNewNetAdr(ctx, serialNo, wanted, OldNetAdrNamed::shown(shownNetAdr));
}

}  // namespace trovex
