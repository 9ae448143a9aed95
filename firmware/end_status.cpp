#include "firmware/end_status.h"

#include <array>

namespace trovex {
namespace {

struct KnownStatus {
    std::uint8_t status;
    TextId text;
};

constexpr std::uint8_t kSuccess = 0;
constexpr std::array<KnownStatus, 5> kKnownErrors{{
    {1, TextId::incompatibleDevice},    // not compatible with this device
    {2, TextId::wrongSerialNo},         // not meant for this serial number
    {3, TextId::firmwareTooLarge},      // too large
    {10, TextId::blocksOutOfSequence},  // blocks out of sequence
    {11, TextId::dataCorrupted},        // data corrupted
}};

}  // namespace

std::string endStatusText(const Operator& op, std::uint8_t endStatus) {
    if (endStatus == kSuccess) return op.text(TextId::updateSucceeded);
    for (const KnownStatus& known : kKnownErrors)
        if (known.status == endStatus) return op.text(TextId::errorPrefix) + op.text(known.text);
    return op.text(TextId::errorPrefix) + op.text(TextId::unknownCode) + std::to_string(endStatus) + "]";
}

}  // namespace trovex
