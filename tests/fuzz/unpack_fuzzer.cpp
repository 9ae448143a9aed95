// Feeds arbitrary bytes to the unframing. The first byte's lowest bit chooses the
// link mode; the rest is the input, also read back as a write the way a device
// and the frame trace read it.
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const trovex::LinkMode mode = (data[0] & 1) != 0 ? trovex::LinkMode::Loader : trovex::LinkMode::Normal;
    const trovex::Bytes input(data + 1, data + size);

    // Unframing only removes bytes.
    if (trovex::UnPack(mode, input).size() > input.size()) std::abort();
    for (const auto& request : {trovex::normal_frame::decodeRequest(input), trovex::loader_frame::decodeRequest(input)})
        if (request && request->size() > input.size()) std::abort();

    // A normal request unframes to its payload less the two leading bytes.
    if (mode == trovex::LinkMode::Normal) {
        const trovex::Bytes back = trovex::UnPack(mode, trovex::GetPack(mode, input));
        const trovex::Bytes expected =
            input.size() > 2 ? trovex::Bytes(input.begin() + 2, input.end()) : trovex::Bytes{};
        if (back != expected) std::abort();
    }
    return 0;
}
