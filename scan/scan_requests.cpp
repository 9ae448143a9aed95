#include "scan/scan_requests.h"

#include "device/requests.h"

namespace trovex {
namespace {

// Ranges go to every device: the serial-number field holds 0.
constexpr std::uint16_t kToEveryDevice = 0;
constexpr std::uint8_t kSubnetStateEntry = 0x00;  // the entry number that asks for the state
constexpr std::uint8_t kSubnetArgument = 0x01;

Bytes toSubnet(SerialNo serialNo, std::uint8_t entry) {
    return {kTorvoNetType, lowByte(serialNo.value()), highByte(serialNo.value()), cmdScan, entry, kSubnetArgument};
}

}  // namespace

Bytes rqRange(std::uint16_t low, std::uint16_t high) {
    return {kBySerialNo,   lowByte(kToEveryDevice), highByte(kToEveryDevice), cmdScan, lowByte(low), highByte(low),
            lowByte(high), highByte(high)};
}

Bytes rqQuietLine() { return rqRange(0xFFFF, 0x0000); }

Bytes rqSubnetState(SerialNo serialNo) { return toSubnet(serialNo, kSubnetStateEntry); }

Bytes rqSubnetEntry(SerialNo serialNo, std::uint8_t entry) { return toSubnet(serialNo, entry); }

}  // namespace trovex
