/*
 * Groups scanned controllers by sub-network and address, and makes a clash of each group with two
 * or more members. The other two functions work from such clashes: one finds the clash a
 * controller belongs to, the other words a clash as a sentence. Nothing is kept between calls.
 */
#include "site/address_clashes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace trovex::site {

std::vector<AddressClash> addressClashes(const std::vector<ScannedController>& controllers) {
    // Keyed by network (the bus itself sorts first) and address.
    std::map<std::pair<std::optional<std::uint16_t>, std::uint8_t>, std::vector<std::uint16_t>> holders;
    for (const ScannedController& controller : controllers)
        if (controller.netAdr) holders[{controller.behindTorvoNet, *controller.netAdr}].push_back(controller.serialNo);
    std::vector<AddressClash> clashes;
    // The map's key order becomes the order of the result, so the clashes need no sort of their
    // own; only the serial numbers inside each do.
    for (auto& [place, serialNos] : holders) {
        if (serialNos.size() < 2) continue;
        std::sort(serialNos.begin(), serialNos.end());
        clashes.push_back({place.second, place.first, std::move(serialNos)});
    }
    return clashes;
}

std::vector<std::uint16_t> addressSharedWith(const std::vector<AddressClash>& clashes,
                                             const ScannedController& controller) {
    if (!controller.netAdr) return {};
    for (const AddressClash& clash : clashes) {
        // Both parts of the place must match: address 5 on the bus and address 5 behind a
        // converter are different places. A place has one clash at most, so the first match is the
        // answer.
        if (clash.netAdr != *controller.netAdr || clash.behindTorvoNet != controller.behindTorvoNet) continue;
        std::vector<std::uint16_t> others;
        for (const std::uint16_t serialNo : clash.serialNos)
            if (serialNo != controller.serialNo) others.push_back(serialNo);
        return others;
    }
    return {};
}

std::string clashLine(const AddressClash& clash) {
    std::string line = "Address " + std::to_string(clash.netAdr);
    if (clash.behindTorvoNet) line += " behind Torvo-Net " + std::to_string(*clash.behindTorvoNet);
    line += " is held by " + std::to_string(clash.serialNos.size()) + " controllers: S/N ";
    for (std::size_t i = 0; i < clash.serialNos.size(); ++i)
        line += (i ? ", " : "") + std::to_string(clash.serialNos[i]);
    return line + ".";
}

}  // namespace trovex::site
