#include "device/requests.h"

namespace trovex {
namespace {

// The serial-number-addressed requests share their first four bytes.
Bytes toSerialNo(std::uint16_t serialNo, std::uint8_t command, std::uint8_t argument) {
    return {kBySerialNo, lowByte(serialNo), highByte(serialNo), command, argument};
}

}  // namespace

Bytes rqDevInfoSN(std::uint16_t serialNo) { return toSerialNo(serialNo, cmdInfo, 0x00); }

Bytes rqDevInfoNA(std::uint8_t netAdr) { return {kBySerialNo, netAdr, 0xFF, cmdInfo, 0x00}; }

Bytes rqInfoLine(std::uint16_t serialNo, std::uint8_t line) { return toSerialNo(serialNo, cmdInfo, line); }

Bytes rqConfig(std::uint8_t netAdr) { return {kByNetAdr, netAdr, cmdConfig}; }

Bytes rqGetNetAdr(std::uint16_t serialNo) { return toSerialNo(serialNo, cmdNetAdr, 0x01); }

Bytes rqSetNetAdr(std::uint16_t serialNo, std::uint8_t newNetAdr) {
    Bytes request = rqGetNetAdr(serialNo);
    request.push_back(newNetAdr);
    return request;
}

Bytes rqOpenDoor(std::uint8_t netAdr) { return {kByNetAdr, netAdr, cmdOpenDoor, 0x00}; }

}  // namespace trovex
