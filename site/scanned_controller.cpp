/*
 * Converts a controller between three forms: the device a scan found, the plain ScannedController
 * and its JSON object. Writing leaves out optional fields that are empty and reading takes a
 * missing one as empty, so the two directions must be changed together. Reading checks each
 * field's type and range, and gives back a reason instead of a controller when one does not fit.
 */
#include "site/scanned_controller.h"

#include "site/version_text.h"
#include "core/decimal.h"

#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace trovex::site {
namespace {

// The field `key` as a whole number from 0 to `max`; nothing when it is missing, and `why` set when it is not one.
template <typename Number>
std::optional<Number> numberField(const nlohmann::json& object, const char* key, std::string& why) {
    const auto field = object.find(key);
    if (field == object.end()) return std::nullopt;
    // The range is tested at 64 bits before narrowing; otherwise 256 would become 0 in an 8-bit
    // field. A parsed -1 or 5.0 fails too, since the parser does not store them as unsigned, and
    // so does null.
    if (!field->is_number_unsigned() || field->get<std::uint64_t>() > std::numeric_limits<Number>::max()) {
        why = std::string("\"") + key + "\" is not a number from 0 to " +
              std::to_string(std::numeric_limits<Number>::max());
        return std::nullopt;
    }
    return field->get<Number>();
}

// "A.B", each part 0 to 255.
std::optional<std::pair<std::uint8_t, std::uint8_t>> parseVersion(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::optional<long long> major = readDecimal(std::string_view(text).substr(0, dot)).number();
    const std::optional<long long> minor = readDecimal(std::string_view(text).substr(dot + 1)).number();
    // This has to come before the casts, which would turn 256 into 0.
    if (!major || !minor || *major > 255 || *minor > 255) return std::nullopt;
    return std::pair{static_cast<std::uint8_t>(*major), static_cast<std::uint8_t>(*minor)};
}

}  // namespace

ScannedController scannedController(const FoundDevice& device) {
    const DeviceInfo& info = device.info;
    // The scan's line shows no address for a loader.
    const std::optional<std::uint8_t> netAdr = info.LoaderActive() ? std::nullopt : info.NetAdr;
    // A loader that answered at 7 gets no `netAdr` and a `loaderNetAdr` of 7; a running controller
    // with address 7 gets only `netAdr`. The two are never both set.
    const bool answeredWithoutOne = !netAdr && device.answeredAt;
    return ScannedController{
        .serialNo = device.serialNo.value(),
        .netAdr = netAdr,
        .type = info.DevType,
        .fwMajor = info.FwMajor,
        .fwMinor = info.FwMinor,
        .infoLine = device.infoLine,
        .loader = info.LoaderActive(),
        .behindTorvoNet = device.behindTorvoNet ? std::optional(device.behindTorvoNet->value()) : std::nullopt,
        .loaderNetAdr = answeredWithoutOne ? std::optional(device.answeredAt->value()) : std::nullopt,
    };
}

nlohmann::json scannedControllerJson(const ScannedController& controller) {
    nlohmann::json object{
        {"serial", controller.serialNo},
        {"type", controller.type},
        {"firmware", versionText(controller.fwMajor, controller.fwMinor)},
        {"loader", controller.loader},
    };
    // An empty optional must leave its key out: numberField would refuse a null when the object is
    // read back.
    if (controller.netAdr) object["address"] = *controller.netAdr;
    if (controller.infoLine) object["info_line"] = *controller.infoLine;
    if (controller.behindTorvoNet) object["behind_torvo_net"] = *controller.behindTorvoNet;
    if (controller.loaderNetAdr) object["loader_address"] = *controller.loaderNetAdr;
    return object;
}

std::variant<ScannedController, std::string> scannedControllerFrom(const nlohmann::json& object) {
    if (!object.is_object()) return "not an object";
    std::string why;
    ScannedController controller;
    const auto serialNo = numberField<std::uint16_t>(object, "serial", why);
    const auto type = numberField<std::uint8_t>(object, "type", why);
    controller.netAdr = numberField<std::uint8_t>(object, "address", why);
    controller.behindTorvoNet = numberField<std::uint16_t>(object, "behind_torvo_net", why);
    controller.loaderNetAdr = numberField<std::uint8_t>(object, "loader_address", why);
    // numberField returns nothing for a bad field as well as for a missing one, so this test must
    // come before the next two, or a "serial" of 70000 would be called missing. With several bad
    // numbers, the one read last is named.
    if (!why.empty()) return why;
    if (!serialNo) return "\"serial\" is missing";
    if (!type) return "\"type\" is missing";
    controller.serialNo = *serialNo;
    controller.type = *type;

    const auto firmware = object.find("firmware");
    const auto version =
        firmware != object.end() && firmware->is_string() ? parseVersion(firmware->get<std::string>()) : std::nullopt;
    // A missing field, one that is not a string and one that does not parse all end here with the
    // same reason.
    if (!version) return "\"firmware\" is not a version A.B";
    std::tie(controller.fwMajor, controller.fwMinor) = *version;

    const auto loader = object.find("loader");
    if (loader == object.end() || !loader->is_boolean()) return "\"loader\" is not true or false";
    controller.loader = loader->get<bool>();

    // This field may be missing, unlike "firmware" and "loader", but when present it must be a
    // string.
    if (const auto infoLine = object.find("info_line"); infoLine != object.end()) {
        if (!infoLine->is_string()) return "\"info_line\" is not text";
        controller.infoLine = infoLine->get<std::string>();
    }
    return controller;
}

}  // namespace trovex::site
