/*
 * Turns the site engine's structs into the JSON the page receives. A list of controllers is built
 * in two passes: each becomes an object with its `clash` flag false, then markClashes compares a
 * whole group and sets the flag through pointers into the finished array. An empty optional
 * becomes null instead of a missing key, so objects of one kind carry the same keys whatever is
 * known. Nothing is kept between calls.
 */
#include "page/site_json.h"

#include <algorithm>
#include <map>
#include <string>

namespace trovex::page {
namespace {

using nlohmann::json;

const char* phaseName(BusActivity::Phase phase) {
    switch (phase) {
        case BusActivity::Phase::Idle:
            return "idle";
        case BusActivity::Phase::Waiting:
            return "waiting";
        case BusActivity::Phase::Scanning:
            return "scanning";
        case BusActivity::Phase::SeekingBootloaders:
            return "seeking";
        case BusActivity::Phase::Updating:
            return "updating";
        case BusActivity::Phase::Done:
            return "done";
        case BusActivity::Phase::Failed:
            return "failed";
        case BusActivity::Phase::Stopped:
            return "stopped";
    }
    // Reached only by a value that is none of the enumerators, which then reads as idle, just as
    // busy() is false for it.
    return "idle";
}

template <typename T>
json optionalJson(const std::optional<T>& value) {
    return value ? json(*value) : json(nullptr);
}

json controllerJson(const Controller& controller) {
    // The version parts are promoted to int by std::to_string and so come out as decimal digits:
    // major 2, minor 16 gives "2.16".
    return {{"serial", controller.serialNo},
            {"address", optionalJson(controller.netAdr)},
            {"type", controller.type},
            {"firmware", std::to_string(controller.fwMajor) + "." + std::to_string(controller.fwMinor)},
            {"loader", controller.loader},
            {"info", controller.infoLines},
            {"behind", optionalJson(controller.behindTorvoNet)},
            {"clash", false}};
}

// Marks every controller that shares its line (the bus itself, or one Torvo-Net converter's
// sub-network) and its address with another. `objects[i]` is the JSON of `controllers[i]`.
void markClashes(const std::vector<const Controller*>& controllers, std::vector<json*>& objects) {
    // An empty optional is a key of its own, so address 5 on the bus itself and address 5 behind
    // converter 300 are counted apart.
    std::map<std::pair<std::optional<std::uint16_t>, std::uint8_t>, std::size_t> holders;
    for (const Controller* controller : controllers)
        if (controller->netAdr) ++holders[{controller->behindTorvoNet, *controller->netAdr}];
    // A second pass, once the counts are complete, so that the first holder of a shared address is
    // marked as well as the later ones. A controller without an address is never marked.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const Controller& controller = *controllers[i];
        if (controller.netAdr && holders[{controller.behindTorvoNet, *controller.netAdr}] > 1)
            (*objects[i])["clash"] = true;
    }
}

}  // namespace

json busJson(const SiteBus& bus) { return {{"port", bus.port}, {"label", optionalJson(bus.label)}}; }

json activityJson(const BusActivity& activity) {
    return {{"phase", phaseName(activity.phase)},
            {"done", activity.done},
            {"total", activity.total},
            {"text", activity.text},
            {"busy", activity.busy()}};
}

json progressJson(const TransferProgress& progress) {
    return {{"serial", progress.serialNo}, {"position", progress.position}, {"count", progress.count},
            {"done", progress.done},       {"total", progress.total},       {"seconds", progress.seconds}};
}

json resultJson(const UpdateResult& result) {
    return {{"serial", result.serialNo},
            {"old", result.oldVersion},
            {"new", result.newVersion},
            {"was_at", optionalJson(result.wasAt)},
            {"now_at", optionalJson(result.nowAt)},
            {"result", result.result},
            {"ok", result.succeeded},
            {"seconds", optionalJson(result.seconds)}};
}

json controllersJson(const std::vector<Controller>& controllers) {
    json list = json::array();
    for (const Controller& controller : controllers) list.push_back(controllerJson(controller));
    std::vector<const Controller*> all;
    std::vector<json*> objects;
    // The pointers are taken only after the last push_back: a growing array may move its elements
    // and leave earlier pointers dangling.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        all.push_back(&controllers[i]);
        objects.push_back(&list[i]);
    }
    markClashes(all, objects);
    return list;
}

json planJson(const std::vector<PlanRow>& rows) {
    json list = json::array();
    for (const PlanRow& row : rows) {
        json object = controllerJson(row.controller);
        object["bus"] = row.bus;
        // Whether a reason is present decides this, not its text: a row left out with an empty
        // string is still not planned.
        object["planned"] = !row.leftOutBecause;
        object["reason"] = optionalJson(row.leftOutBecause);
        list.push_back(std::move(object));
    }
    // Grouped by bus because equal addresses on different buses do not clash. With rows of buses
    // 0, 1, 0, the first and third are compared while the list keeps its order. Rows left out of
    // the update take part too.
    std::map<std::size_t, std::pair<std::vector<const Controller*>, std::vector<json*>>> byBus;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        byBus[rows[i].bus].first.push_back(&rows[i].controller);
        byBus[rows[i].bus].second.push_back(&list[i]);
    }
    for (auto& [bus, group] : byBus) markClashes(group.first, group.second);
    return list;
}

}  // namespace trovex::page
