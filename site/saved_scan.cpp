/*
 * Writes scans as JSON text and reads them back, in two layouts under one format name: version 1
 * with a bare controller list, version 2 with a list of buses. Reading goes from the outside in:
 * parse and format first, then the version, then each bus, then each controller. The first fault
 * ends the reading and comes back as an error value, so a caller gets the whole list or none of
 * it.
 */
#include "site/saved_scan.h"

#include <nlohmann/json.hpp>

namespace trovex::site {
namespace {

constexpr const char* kFormat = "trovex-scan";
constexpr int kVersion = 1;
constexpr int kSiteVersion = 2;

// nlohmann's messages begin with their own code in brackets.
std::string withoutCode(const std::string& message) {
    // "[code] text" gives "text"; a message without "] " is returned whole.
    const std::size_t codeEnd = message.find("] ");
    return codeEnd == std::string::npos ? message : message.substr(codeEnd + 2);
}

nlohmann::json controllerList(const std::vector<ScannedController>& controllers) {
    nlohmann::json list = nlohmann::json::array();
    for (const ScannedController& controller : controllers) list.push_back(scannedControllerJson(controller));
    return list;
}

std::string savedText(const nlohmann::json& saved) {
    // Bytes that are not valid UTF-8, for example in an info line, are written as the replacement
    // character; with the default handler dump would throw.
    return saved.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

// The JSON of a saved scan's text, or why it is not one: not JSON, or not of the format.
std::variant<nlohmann::json, SavedScanError> savedJson(const std::string& text) {
    nlohmann::json saved;
    try {
        saved = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The false marks text that is not JSON. The other errors here pass true: the text parsed,
        // but its content does not fit.
        return SavedScanError{false, withoutCode(error.what())};
    }
    // The object test must come first, since value() throws on anything but an object. A missing
    // "format" becomes null, which is unequal to the name, so it ends in the same error as a wrong
    // one.
    if (!saved.is_object() || saved.value("format", nlohmann::json()) != kFormat)
        return SavedScanError{true, std::string("no \"format\": \"") + kFormat + "\""};
    return saved;
}

// The controllers of the list `owner` holds under "controllers"; `where` heads a fault.
std::variant<std::vector<ScannedController>, SavedScanError> controllersOf(const nlohmann::json& owner,
                                                                           const std::string& where) {
    const auto list = owner.find("controllers");
    // An empty list is accepted and gives no controllers; only a missing one or one that is not an
    // array is a fault.
    if (list == owner.end() || !list->is_array()) return SavedScanError{true, where + "no \"controllers\" list"};
    std::vector<ScannedController> controllers;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto controller = scannedControllerFrom((*list)[i]);
        // One bad entry refuses the whole list. The message counts from 1, so index 2 on the first
        // bus reads: bus 1: controller 3: "serial" is missing.
        if (const std::string* why = std::get_if<std::string>(&controller))
            return SavedScanError{true, where + "controller " + std::to_string(i + 1) + ": " + *why};
        controllers.push_back(std::get<ScannedController>(controller));
    }
    return controllers;
}

// One bus of a version 2 file.
std::variant<SavedBus, SavedScanError> savedBusFrom(const nlohmann::json& object, std::size_t number) {
    const std::string where = "bus " + std::to_string(number) + ": ";
    if (!object.is_object()) return SavedScanError{true, where + "not an object"};
    const nlohmann::json port = object.value("port", nlohmann::json());
    if (!port.is_string()) return SavedScanError{true, where + "no \"port\""};
    BusName bus{port.get<std::string>(), std::nullopt};
    // A bus without a label is fine, but a null label is refused, so savedSiteText must write the
    // key only when there is one.
    if (const auto label = object.find("label"); label != object.end()) {
        if (!label->is_string()) return SavedScanError{true, where + "\"label\" is not a text"};
        bus.label = label->get<std::string>();
    }
    auto controllers = controllersOf(object, where);
    if (const SavedScanError* error = std::get_if<SavedScanError>(&controllers)) return *error;
    return SavedBus{std::move(bus), std::get<std::vector<ScannedController>>(std::move(controllers))};
}

}  // namespace

std::string savedScanText(const std::vector<ScannedController>& controllers) {
    return savedText({{"format", kFormat}, {"version", kVersion}, {"controllers", controllerList(controllers)}});
}

std::variant<std::vector<ScannedController>, SavedScanError> readSavedScan(const std::string& text) {
    auto saved = savedJson(text);
    if (const SavedScanError* error = std::get_if<SavedScanError>(&saved)) return *error;
    // A reference into `saved`, which has to stay alive and unchanged until the controllers have
    // been copied out.
    const nlohmann::json& json = std::get<nlohmann::json>(saved);
    // Only version 1 passes here; a version 2 file keeps its controllers under its buses and needs
    // readSavedSite.
    if (json.value("version", nlohmann::json()) != kVersion)
        return SavedScanError{true, "\"version\" is not " + std::to_string(kVersion)};
    return controllersOf(json, "");
}

std::string savedSiteText(const std::vector<SavedBus>& buses) {
    nlohmann::json list = nlohmann::json::array();
    for (const SavedBus& saved : buses) {
        nlohmann::json bus{{"port", saved.bus ? saved.bus->port : std::string()}};
        if (saved.bus && saved.bus->label) bus["label"] = *saved.bus->label;
        bus["controllers"] = controllerList(saved.controllers);
        list.push_back(std::move(bus));
    }
    return savedText({{"format", kFormat}, {"version", kSiteVersion}, {"buses", list}});
}

std::variant<std::vector<SavedBus>, SavedScanError> readSavedSite(const std::string& text) {
    auto saved = savedJson(text);
    if (const SavedScanError* error = std::get_if<SavedScanError>(&saved)) return *error;
    const nlohmann::json& json = std::get<nlohmann::json>(saved);
    const nlohmann::json version = json.value("version", nlohmann::json());
    if (version == kVersion) {
        auto controllers = controllersOf(json, "");
        if (const SavedScanError* error = std::get_if<SavedScanError>(&controllers)) return *error;
        // A version 1 file becomes a single bus without a name, so callers handle both versions as
        // a list of buses.
        return std::vector<SavedBus>{{std::nullopt, std::get<std::vector<ScannedController>>(std::move(controllers))}};
    }
    if (version != kSiteVersion)
        return SavedScanError{
            true, "\"version\" is not " + std::to_string(kVersion) + " nor " + std::to_string(kSiteVersion)};
    const auto list = json.find("buses");
    if (list == json.end() || !list->is_array()) return SavedScanError{true, "no \"buses\" list"};
    std::vector<SavedBus> buses;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto bus = savedBusFrom((*list)[i], i + 1);
        if (const SavedScanError* error = std::get_if<SavedScanError>(&bus)) return *error;
        buses.push_back(std::get<SavedBus>(std::move(bus)));
    }
    return buses;
}

}  // namespace trovex::site
