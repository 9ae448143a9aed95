/*
 * Turns request bodies into checked values for the site, or into a text that says what is wrong.
 * Each reader first gets a JSON object from objectOf(), then passes every number through
 * numberIn() or busIn(). The first fault ends the reading and its text is returned in the
 * variant's string alternative, so a caller never gets a half-read request. Nothing here touches
 * the site; only its number of buses is passed in.
 */
#include "page/api_requests.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>

namespace trovex::page {
namespace {

using nlohmann::json;

// Above this an unsigned JSON number is no long long.
constexpr unsigned long long kWholeNumbers = std::numeric_limits<long long>::max();

// The body as a JSON object, or why it is not one.
std::variant<json, std::string> objectOf(std::string_view body) {
    // With exceptions switched off, a syntax error comes back as a discarded value instead of a
    // throw.
    json object = json::parse(body, nullptr, false);
    if (object.is_discarded()) return std::string("the body is not JSON");
    if (!object.is_object()) return std::string("the body is not a JSON object");
    return object;
}

// `value` as a whole number in `range`, or why not, naming `field`.
std::variant<long long, std::string> numberIn(const json& value, NumberRange range, const std::string& field) {
    if (!value.is_number_integer()) return field + ": " + value.dump() + " is not a whole number";
    // Checked before the conversion below: an unsigned number such as 9223372036854775808 would
    // turn negative as a long long and be judged by the wrong value.
    const bool huge = value.is_number_unsigned() && value.get<unsigned long long>() > kWholeNumbers;
    if (huge || !range.holds(value.get<long long>()))
        return field + ": " + value.dump() + " not in range " + std::to_string(range.first) + " to " +
               std::to_string(range.last);
    return value.get<long long>();
}

// A bus index the site has, or why not.
std::variant<std::size_t, std::string> busIn(const json& value, std::size_t busCount, const std::string& field) {
    // A number written 1.0 is a float in JSON and is refused here too. An unsigned number too
    // large for long long turns negative in the conversion and ends here as well.
    if (!value.is_number_integer() || value.get<long long>() < 0)
        return field + ": " + value.dump() + " is not a bus number";
    const auto bus = value.get<unsigned long long>();
    // Indexes count from 0, so a site with 3 buses takes 0 to 2 and refuses 3.
    if (bus >= busCount)
        return field + ": bus " + std::to_string(bus) + " is not one of the site's " + std::to_string(busCount);
    return static_cast<std::size_t>(bus);
}

std::variant<NetAdrRange, std::string> addressRange(const json& value) {
    // The keys must be known to exist before the reads below, because operator[] on a const json
    // object may not be asked for a missing key.
    if (!value.is_object() || !value.contains("from") || !value.contains("to"))
        return std::string("bootloaders: not {\"from\": A, \"to\": B}");
    const auto from = numberIn(value["from"], kNamedNetAdrs, "bootloaders.from");
    if (const auto* why = std::get_if<std::string>(&from)) return *why;
    const auto to = numberIn(value["to"], kNamedNetAdrs, "bootloaders.to");
    if (const auto* why = std::get_if<std::string>(&to)) return *why;
    // Equal ends pass and name a single address.
    if (std::get<long long>(from) > std::get<long long>(to)) return std::string("bootloaders: from is above to");
    // Both numbers have passed numberIn() with this same range, which is what the dereferences
    // rely on.
    return NetAdrRange{*NetAdr::from(std::get<long long>(from), kNamedNetAdrs),
                       *NetAdr::from(std::get<long long>(to), kNamedNetAdrs)};
}

}  // namespace

std::variant<ScanRequest, std::string> readScanRequest(std::string_view body, std::size_t busCount) {
    auto parsed = objectOf(body);
    if (const auto* why = std::get_if<std::string>(&parsed)) return *why;
    const json& object = std::get<json>(parsed);
    ScanRequest request;
    // A missing field becomes null, which is neither "all" nor an array and so reaches the refusal
    // at the end of the chain.
    const json buses = object.value("buses", json());
    if (buses == "all") {
        for (std::size_t bus = 0; bus < busCount; ++bus) request.buses.push_back(bus);
    } else if (buses.is_array() && !buses.empty()) {
        for (const json& item : buses) {
            const auto bus = busIn(item, busCount, "buses");
            if (const auto* why = std::get_if<std::string>(&bus)) return *why;
            const std::size_t index = std::get<std::size_t>(bus);
            // The list keeps the order of the request, and a repeated bus is refused rather than
            // dropped: [0, 2, 0] fails at its third item.
            if (std::count(request.buses.begin(), request.buses.end(), index))
                return "buses: bus " + std::to_string(index) + " is named twice";
            request.buses.push_back(index);
        }
    } else {
        return std::string("buses: not \"all\" nor a list of bus numbers");
    }
    if (object.contains("bootloaders")) {
        auto range = addressRange(object["bootloaders"]);
        if (const auto* why = std::get_if<std::string>(&range)) return *why;
        request.bootloaders = std::get<NetAdrRange>(range);
    }
    return request;
}

std::variant<std::vector<BusSelection>, std::string> readUpdateRequest(std::string_view body, std::size_t busCount) {
    auto parsed = objectOf(body);
    if (const auto* why = std::get_if<std::string>(&parsed)) return *why;
    const json& object = std::get<json>(parsed);
    const json buses = object.value("buses", json());
    // Unlike a scan, an update has no "all": each bus has to be listed with its serial numbers.
    if (!buses.is_array() || buses.empty()) return std::string("buses: not a list of the buses' choices");
    std::vector<BusSelection> selection;
    for (const json& item : buses) {
        if (!item.is_object() || !item.contains("bus") || !item.contains("serials") || !item["serials"].is_array())
            return std::string("buses: each is {\"bus\": N, \"serials\": [...]}");
        const auto bus = busIn(item["bus"], busCount, "bus");
        if (const auto* why = std::get_if<std::string>(&bus)) return *why;
        const std::size_t index = std::get<std::size_t>(bus);
        if (std::any_of(selection.begin(), selection.end(), [&](const BusSelection& s) { return s.bus == index; }))
            return "bus " + std::to_string(index) + " is named twice";
        BusSelection chosen{index, {}};
        for (const json& serial : item["serials"]) {
            const auto number = numberIn(serial, kNamedSerialNos, "serials");
            if (const auto* why = std::get_if<std::string>(&number)) return *why;
            const SerialNo serialNo = *SerialNo::from(std::get<long long>(number), kNamedSerialNos);
            if (std::count(chosen.serialNos.begin(), chosen.serialNos.end(), serialNo))
                return "serials: " + std::to_string(serialNo.value()) + " is given twice";
            chosen.serialNos.push_back(serialNo);
        }
        // A bus with an empty serials list is valid but left out. For buses 0 with [1234] and 1
        // with [], only bus 0 is selected.
        if (!chosen.serialNos.empty()) selection.push_back(std::move(chosen));
    }
    // Reached with nothing selected when each listed bus had an empty serials list.
    if (selection.empty()) return std::string("no controller is chosen");
    return selection;
}

std::optional<std::string> whyNotAnImageName(std::string_view name) {
    // The size counts bytes, not characters, so a name in a script that takes two UTF-8 bytes a
    // letter has room for 127 letters.
    if (name.empty() || name.size() > 255) return "the image's name is not 1 to 255 bytes";
    for (const char c : name) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass for control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return "the image's name holds a folder separator or a control character";
    }
    return std::nullopt;
}

}  // namespace trovex::page
