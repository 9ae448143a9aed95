/*
 * Builds the list of COM ports by asking SetupAPI twice, first by device class and then by device
 * interface. Both passes append to one vector, and a port name already in it is skipped, so the
 * entry found first stays. The SERIALCOMM registry key is read only when both passes leave the
 * vector empty. Whichever source served, the list is sorted by port number last.
 */
#include "link/windows/port_candidates.h"

#include "core/windows/wide_text.h"
#include "link/com_port_number.h"
#include "link/windows/com_port_names.h"

// clang-format off
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace trovex {
namespace {

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// unique_ptr skips this call only for null, while SetupAPI reports failure as
// INVALID_HANDLE_VALUE, so that value has to be ruled out before a list is handed over.
struct DeviceListDestroyer {
    void operator()(HDEVINFO list) const { SetupDiDestroyDeviceInfoList(list); }
};
using UniqueDeviceList = std::unique_ptr<std::remove_pointer_t<HDEVINFO>, DeviceListDestroyer>;

// A text value of a registry key; empty when it is absent or not text.
std::wstring textValue(HKEY key, const wchar_t* name) {
    // 256 characters take 512 bytes, of which the query may fill 510; the zeroed last element then
    // always ends the text. A longer value fails the query and so reads as empty.
    std::array<wchar_t, 256> text{};
    DWORD type = 0;
    DWORD size = sizeof(text) - sizeof(wchar_t);  // room for the ending the registry may leave out
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return text.data();
}

std::wstring deviceProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    std::array<wchar_t, 256> text{};
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr, reinterpret_cast<BYTE*>(text.data()),
                                           sizeof(text) - sizeof(wchar_t), nullptr))
        return {};
    return text.data();
}

std::wstring portNameOf(HDEVINFO list, SP_DEVINFO_DATA& device) {
    // DIREG_DEV selects the device's hardware key, where PortName is kept. Failure here is
    // INVALID_HANDLE_VALUE too, not null.
    const HKEY opened = SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (opened == reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE)) return {};
    const UniqueKey key(opened);
    return textValue(key.get(), L"PortName");
}

std::string instanceIdOf(HDEVINFO list, SP_DEVINFO_DATA& device) {
    std::array<wchar_t, 512> id{};
    // The size is counted in characters here, unlike the byte counts the property and registry
    // reads take.
    if (!SetupDiGetDeviceInstanceIdW(list, &device, id.data(), id.size(), nullptr)) return {};
    return utf8FromWide(id.data());
}

void addDevices(const GUID& guid, DWORD flags, std::vector<PortCandidate>& candidates) {
    const HDEVINFO opened = SetupDiGetClassDevsW(&guid, nullptr, nullptr, flags);
    if (opened == INVALID_HANDLE_VALUE) return;
    const UniqueDeviceList list(opened);
    SP_DEVINFO_DATA device{};
    // SetupAPI rejects the structure unless its size is set before the first call.
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list.get(), index, &device); ++index) {
        const std::string portName = utf8FromWide(portNameOf(list.get(), device));
        // The Ports class holds the printer ports too.
        if (comPortNumber(portName) == 0) continue;
        const bool known = std::any_of(candidates.begin(), candidates.end(),
                                       [&](const PortCandidate& candidate) { return candidate.data == portName; });
        if (known) continue;
        std::wstring friendlyName = deviceProperty(list.get(), device, SPDRP_FRIENDLYNAME);
        // A device without a friendly name goes by its description, and one with neither by its
        // port name.
        if (friendlyName.empty()) friendlyName = deviceProperty(list.get(), device, SPDRP_DEVICEDESC);
        const std::string name = friendlyName.empty() ? portName : utf8FromWide(friendlyName);
        candidates.push_back({candidateName(name, usbIdsOf(instanceIdOf(list.get(), device))), portName});
    }
}

std::vector<PortCandidate> setupApiCandidates() {
    std::vector<PortCandidate> candidates;
    // Without DIGCF_DEVICEINTERFACE the GUID is taken as a setup class, with it as an interface
    // class, so each flag set must stay with its GUID.
    addDevices(GUID_DEVCLASS_PORTS, DIGCF_PRESENT, candidates);
    addDevices(GUID_DEVINTERFACE_COMPORT, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, candidates);
    return candidates;
}

std::vector<PortCandidate> serialCommCandidates() {
    std::vector<PortCandidate> candidates;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return candidates;
    const UniqueKey key(opened);
    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, 256> name{};
        // RegEnumValueW replaces the length with that of the name it found, so each turn starts
        // again from the full 256.
        DWORD nameLength = name.size();
        if (RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        candidates.push_back({utf8FromWide(name.data()), utf8FromWide(textValue(key.get(), name.data()))});
    }
    return candidates;
}

}  // namespace

std::vector<PortCandidate> comPortCandidates() {
    std::vector<PortCandidate> candidates = setupApiCandidates();
    if (candidates.empty()) candidates = serialCommCandidates();
    sortByPortNumber(candidates);
    return candidates;
}

}  // namespace trovex
