#pragma once

#include "site/scanned_controller.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trovex::site {

// A network address that two or more controllers of one network report: their replies collide,
// so none of them answers a request to that address.
struct AddressClash {
    std::uint8_t netAdr = 0;
    std::optional<std::uint16_t> behindTorvoNet;  // the sub-network they share; none: the bus itself
    std::vector<std::uint16_t> serialNos;         // in serial-number order
};

// Every address held twice or more among `controllers`, in address order; the bus itself before
// the sub-networks. A controller whose bootloader runs holds no address.
std::vector<AddressClash> addressClashes(const std::vector<ScannedController>& controllers);

// The serial numbers of the controllers sharing `controller`'s address, itself left out; empty
// when it holds its address alone.
std::vector<std::uint16_t> addressSharedWith(const std::vector<AddressClash>& clashes,
                                             const ScannedController& controller);

// "Address 1 is held by 3 controllers: S/N 1234, 1235, 1236.", and on a sub-network
// "Address 5 behind Torvo-Net 4321 is held by 2 controllers: S/N 11, 12."
std::string clashLine(const AddressClash& clash);

}  // namespace trovex::site
