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

}  // namespace

bool setNewNetAdr(OperationContext& ctx) {
    Window& window = ctx.window;
    const auto entry = window.inputBox(window.text(IDS_16), window.text(IDS_17), std::to_string(window.netAdr()));
    if (!entry || entry->empty() || *entry == "0") return false;

    startLog(window);
    window.processMessages();

    const int wanted = entryValue(*entry);
    if (wanted < kMinNetAdr || wanted > kMaxNetAdr) {
        window.showError(window.text(IDS_18) + *entry + "\"!");
        return false;
    }
    const auto wantedByte = static_cast<std::uint8_t>(wanted);

    keepLoaderElseNormal(ctx.state);
    auto port = OpenComInMode(ctx);
    if (!port) return false;
    const std::uint16_t serialNo = serialNoField(window);

    const auto info = readDeviceInfo(ExPack(ctx, *port, rqDevInfoSN(serialNo), kReplyWaitMs));
    if (!info) {
        window.addLine(window.text(IDS_5));
        return false;
    }
    if (info->LoaderActive()) {
        window.showError(window.text(IDS_20));
        return false;
    }
    if (info->NetAdr == wantedByte) {
        window.addLine(window.text(IDS_21));
        return true;
    }
    // Anything at all answering at the wanted address means it is taken.
    if (!isTimeoutMarker(ExPack(ctx, *port, rqConfig(wantedByte), kReplyWaitMs))) {
        window.showError(window.text(IDS_22));
        window.addLine(window.text(IDS_22));
        return false;
    }

    const Bytes confirmation = ExPack(ctx, *port, rqSetNetAdr(serialNo, wantedByte), kSetNetAdrWaitMs);
    if (isTimeoutMarker(confirmation)) {
        window.addLine(window.text(IDS_24));
        return false;
    }
    const auto confirmed = readNetAdr(confirmation);
    if (!confirmed) {
        window.addLine(window.text(IDS_25));
        return false;
    }
    if (*confirmed != wantedByte) {
        window.addLine(window.text(IDS_26));
        return false;
    }

    const std::string success =
        window.text(IDS_27) + std::to_string(window.netAdr()) + window.text(IDS_28) + std::to_string(wanted) + ".";
    window.addLine(success);
    window.WriteLog(success);
    window.setNetAdr(wanted);
    return true;
}

}  // namespace trovex
