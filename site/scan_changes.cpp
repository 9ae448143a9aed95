/*
 * Compares two scans and words the differences. Each scan is indexed by serial number, the two
 * indexes are checked against each other, and the changes found are sorted. A change holds copies
 * of the controller's states, so it may outlive the scans, and changeLine relies on compareScans
 * having filled in the states its kind needs.
 */
#include "site/scan_changes.h"

#include "site/version_text.h"
#include "device/report_lines.h"

#include <algorithm>
#include <map>

namespace trovex::site {
namespace {

constexpr const char* kArrow = " → ";

using BySerialNo = std::map<std::uint16_t, const ScannedController*>;

// The first report of each serial number.
BySerialNo bySerialNo(const std::vector<ScannedController>& controllers) {
    BySerialNo map;
    // emplace leaves an existing key alone, which is what keeps the first entry of a serial number
    // listed twice. The map points into `controllers`, which must outlive it and not be resized
    // meanwhile.
    for (const ScannedController& controller : controllers) map.emplace(controller.serialNo, &controller);
    return map;
}

std::string firmwareOf(const ScannedController& controller) {
    return versionText(controller.fwMajor, controller.fwMinor);
}

// Where it answers: its address, or its bootloader, and the converter it is behind.
std::string placeOf(const ScannedController& controller) {
    // Address 5 and converter 300 give "address 5 behind Torvo-Net 300".
    std::string place = controller.netAdr ? "address " + std::to_string(*controller.netAdr) : "bootloader";
    if (controller.behindTorvoNet) place += " behind Torvo-Net " + std::to_string(*controller.behindTorvoNet);
    return place;
}

std::string describe(const ScannedController& controller) {
    return placeOf(controller) + ", type 0x" + hexByte(controller.type) + ", firmware " + firmwareOf(controller);
}

void compareOne(const ScannedController& before, const ScannedController& after, std::vector<ScanChange>& changes) {
    const auto add = [&](ChangeKind kind) { changes.push_back({kind, after.serialNo, before, after}); };
    // A controller in its bootloader has no address in a scan, so going on would report it as
    // moved as well. The early return keeps this to one change.
    if (before.loader != after.loader) {
        add(after.loader ? ChangeKind::nowInLoader : ChangeKind::leftLoader);
        return;
    }
    // These two tests are independent: address 5 to 6 together with firmware 1.2 to 1.3 gives a
    // moved change and then a firmware one. Other differences, such as the info line, make no
    // change.
    if (before.netAdr != after.netAdr || before.behindTorvoNet != after.behindTorvoNet) add(ChangeKind::moved);
    if (before.fwMajor != after.fwMajor || before.fwMinor != after.fwMinor) add(ChangeKind::firmware);
}

}  // namespace

std::vector<ScanChange> compareScans(const std::vector<ScannedController>& before,
                                     const std::vector<ScannedController>& after) {
    const BySerialNo was = bySerialNo(before);
    const BySerialNo is = bySerialNo(after);
    std::vector<ScanChange> changes;
    for (const auto& [serialNo, old] : was)
        if (!is.contains(serialNo)) changes.push_back({ChangeKind::gone, serialNo, *old, std::nullopt});
    for (const auto& [serialNo, now] : is) {
        if (const auto old = was.find(serialNo); old != was.end())
            compareOne(*old->second, *now, changes);
        else
            changes.push_back({ChangeKind::added, serialNo, std::nullopt, *now});
    }
    // Gone controllers were put in first, so gone 9 and added 4 still have to change places. The
    // sort is stable so that moved stays ahead of firmware for the same serial number.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ScanChange& a, const ScanChange& b) { return a.serialNo < b.serialNo; });
    return changes;
}

std::string changeLine(const ScanChange& change) {
    const std::string serialNo = "S/N " + std::to_string(change.serialNo);
    // The optionals are dereferenced untested: added and leftLoader need `after`, gone and
    // nowInLoader need `before`, moved and firmware need both.
    switch (change.kind) {
        case ChangeKind::added:
            return serialNo + " added: " + describe(*change.after);
        case ChangeKind::gone:
            return serialNo + " gone: was " + describe(*change.before);
        case ChangeKind::moved:
            return serialNo + " moved: " + placeOf(*change.before) + kArrow + placeOf(*change.after);
        case ChangeKind::firmware:
            return serialNo + " firmware: " + firmwareOf(*change.before) + kArrow + firmwareOf(*change.after);
        case ChangeKind::nowInLoader:
            return serialNo + " now in its bootloader: was " + describe(*change.before);
        case ChangeKind::leftLoader:
            return serialNo + " out of its bootloader: " + describe(*change.after);
    }
    return serialNo;
}

const char* changeName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::added:
            return "added";
        case ChangeKind::gone:
            return "gone";
        case ChangeKind::moved:
            return "moved";
        case ChangeKind::firmware:
            return "firmware";
        case ChangeKind::nowInLoader:
            return "now_in_loader";
        case ChangeKind::leftLoader:
            return "left_loader";
    }
    return "";
}

}  // namespace trovex::site
