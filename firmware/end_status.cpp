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
    {1, IDS_73},   // not compatible with this device
    {2, IDS_74},   // not meant for this serial number
    {3, IDS_75},   // too large
    {10, IDS_76},  // blocks out of sequence
    {11, IDS_77},  // data corrupted
}};

}  // namespace

std::string endStatusText(const Operator& op, std::uint8_t endStatus) {
    if (endStatus == kSuccess) return op.text(IDS_72);
    for (const KnownStatus& known : kKnownErrors)
        if (known.status == endStatus) return op.text(IDS_79) + op.text(known.text);
    return op.text(IDS_79) + op.text(IDS_78) + std::to_string(endStatus) + "]";
}

}  // namespace trovex
