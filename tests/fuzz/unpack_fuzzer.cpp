// Feeds arbitrary bytes to the unframing. The first byte is taken as the link
// mode word, so all four framing indices are reached; the rest is the input.
#include "link/framing.h"
#include "link/link_mode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int32_t mode = data[0];
    const trovex::Bytes input(data + 1, data + size);

    // Unframing only removes bytes.
    if (trovex::UnPack(mode, input).size() > input.size()) std::abort();

    // A normal request unframes to its payload less the two leading bytes.
    if (trovex::framingIndex(mode) == 0) {
        const trovex::Bytes back = trovex::UnPack(mode, trovex::GetPack(mode, input));
        const trovex::Bytes expected =
            input.size() > 2 ? trovex::Bytes(input.begin() + 2, input.end()) : trovex::Bytes{};
        if (back != expected) std::abort();
    }
    return 0;
}
