/*
 * Builds two lists of port candidates: tty devices from udev, and symlinks to pseudo-terminals in
 * a folder. Each scan filters its entries and sorts the rest with one natural-order comparison.
 * Neither reports a failure: an error while setting up the udev scan gives an empty list, and a
 * folder error leaves what was found before it. The device scan briefly opens legacy ports to ask
 * their driver about them.
 */
#include "link/linux/port_candidates.h"

#include "core/unique_fd.h"
#include "link/linux/serial_driver_info.h"

#include <fcntl.h>
#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string_view>

namespace trovex {
namespace {

// One deleter for the three udev types: overloading picks the matching unref.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Numbers inside names compare by value, so ttyUSB2 comes before ttyUSB10.
bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j]));
        if (digitA && digitB) {
            // This is npos when the digits run to the end of the name; substr clips it, and the
            // min below turns it into the size.
            const std::size_t endA = a.find_first_not_of("0123456789", i);
            const std::size_t endB = b.find_first_not_of("0123456789", j);
            auto numberA = a.substr(i, endA - i);
            auto numberB = b.substr(j, endB - j);
            // Leading zeros go, so "007" becomes "7"; an all-zero run becomes empty, the smallest
            // number.
            numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
            // Without leading zeros the longer run is the larger number, so 10 follows 9, and no
            // conversion can overflow.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = std::min(endA, a.size());
            j = std::min(endB, b.size());
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up: "tty" sorts before "tty1" (0 < 1), while "tty1" and "tty01" tie,
    // neither being less.
    return a.size() - i < b.size() - j;
}

void sortByName(std::vector<PortCandidate>& candidates) {
    std::sort(candidates.begin(), candidates.end(),
              [](const PortCandidate& a, const PortCandidate& b) { return naturalLess(a.name, b.name); });
}

// The driver may be bound to an ancestor, so the walk goes up through the parents. udev ties a
// parent's lifetime to its child, so parents are not unreferenced here.
bool drivenBy(udev_device* device, std::string_view driverName) {
    for (udev_device* d = device; d != nullptr; d = udev_device_get_parent(d)) {
        const char* driver = udev_device_get_driver(d);
        if (driver != nullptr && driverName == driver) return true;
    }
    return false;
}

// The 8250 driver lists every legacy slot, present or not; only a port it can
// name a UART for is real. A port we may not open cannot be told apart.
bool isRealLegacyPort(const char* deviceNode) {
    const UniqueFd fd(::open(deviceNode, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // EBUSY means another program holds the port exclusively, so it counts as real; any other open
    // error drops it.
    if (!fd.valid()) return errno == EBUSY;
    return !isPhantomUart(fd.get());
}

}  // namespace

std::vector<PortCandidate> serialDeviceCandidates() {
    std::vector<PortCandidate> candidates;
    const UdevPtr<udev> context(udev_new());
    if (!context) return candidates;
    const UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0)
        return candidates;

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        const UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A tty without a parent device is virtual, such as a console, and is left out.
        if (!device || udev_device_get_parent(device.get()) == nullptr) continue;
        const char* node = udev_device_get_devnode(device.get());
        if (node == nullptr) continue;
        if (drivenBy(device.get(), "serial8250") && !isRealLegacyPort(node)) continue;
        std::string_view name(node);
        if (name.starts_with("/dev/")) name.remove_prefix(5);
        candidates.push_back({std::string(name), std::string(name)});
    }
    sortByName(candidates);
    return candidates;
}

std::vector<PortCandidate> ptyLinkCandidates(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<PortCandidate> candidates;
    std::error_code error;
    // Resolved first, so a link to /dev counts as /dev. There the bare name is enough, as
    // linuxPortPath puts it back under /dev.
    const bool inDev = fs::weakly_canonical(folder, error) == "/dev";
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code linkError;
        if (!it->is_symlink(linkError)) continue;
        // One step only: /dev/stdin leads to a pty too, through /proc.
        const fs::path target = (folder / fs::read_symlink(it->path(), linkError)).lexically_normal();
        // A relative link to pts/3 in /dev has become /dev/pts/3 by now. The digits test drops
        // /dev/pts/ptmx, and the exists test drops links whose terminal has gone.
        if (linkError || target.parent_path() != "/dev/pts" || !allDigits(target.filename().string()) ||
            !fs::exists(target, linkError))
            continue;
        const std::string name = it->path().filename().string();
        candidates.push_back({name, inDev ? name : it->path().string()});
    }
    sortByName(candidates);
    return candidates;
}

}  // namespace trovex
