/*
 * Matches a request payload against one exact eight-byte shape, then compares the serial number
 * with the two bounds it carries.
 */
#include "sim/range_answer.h"

namespace trovex::sim {
namespace {

// Taken from the wire: 0x20, serial-number field 0, cmdScan, low bound, high bound.
constexpr std::size_t kRangeRequestSize = 8;
constexpr std::uint8_t kBySerial = 0x20;
constexpr std::uint8_t cmdScan = 0xFC;
constexpr std::uint8_t kRangeAnswer = 0x06;

// Low byte first: 0x34 0x12 reads as 0x1234.
std::uint16_t wordAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

std::optional<DeviceAnswer> answerToRange(const Bytes& request, std::uint16_t serialNo) {
    if (request.size() != kRangeRequestSize || request[0] != kBySerial || request[1] != 0 || request[2] != 0 ||
        request[3] != cmdScan)
        return std::nullopt;
    // Both bounds belong to the window: 100 to 200 takes in 100 and 200, but not 201.
    if (serialNo < wordAt(request, 4) || serialNo > wordAt(request, 6)) return std::nullopt;
    return DeviceAnswer{{kRangeAnswer}};
}

}  // namespace trovex::sim
