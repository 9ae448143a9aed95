/*
 * Builds the request payloads, each opening with a byte that says how the controller is addressed.
 */
#include "device/requests.h"

namespace trovex {
namespace {

// The serial-number-addressed requests share their first four bytes.
Bytes toSerialNo(SerialNo serialNo, std::uint8_t command, std::uint8_t argument) {
    // Serial number 12345 (0x3039) goes out as 0x39, 0x30.
    return {kBySerialNo, lowByte(serialNo.value()), highByte(serialNo.value()), command, argument};
}

}  // namespace

Bytes rqDevInfoSN(SerialNo serialNo) { return toSerialNo(serialNo, cmdInfo, 0x00); }

// The address takes the low serial-number byte and 0xFF the high one: address 5 gives 20 05 FF FD
// 00.
Bytes rqDevInfoNA(NetAdr netAdr) { return {kBySerialNo, netAdr.value(), 0xFF, cmdInfo, 0x00}; }

Bytes rqInfoLine(SerialNo serialNo, std::uint8_t line) { return toSerialNo(serialNo, cmdInfo, line); }

Bytes rqConfig(NetAdr netAdr) { return {kByNetAdr, netAdr.value(), cmdConfig}; }

Bytes rqGetNetAdr(SerialNo serialNo) { return toSerialNo(serialNo, cmdNetAdr, 0x01); }

Bytes rqSetNetAdr(SerialNo serialNo, NetAdr newNetAdr) {
    // The added sixth byte is what turns the read request into a set request.
    Bytes request = rqGetNetAdr(serialNo);
    request.push_back(newNetAdr.value());
    return request;
}

Bytes rqOpenDoor(NetAdr netAdr) { return {kByNetAdr, netAdr.value(), cmdOpenDoor, 0x00}; }

}  // namespace trovex
