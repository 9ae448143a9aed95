// Plays arbitrary loader answers to the firmware update. The controller is found in its
// loader at once; then every write the tool makes takes the next answer. The update must end
// once the answers are used up (a silent loader ends it), close its port, and never read past
// a reply (bounds-checked containers abort). It writes only when a wait has ended, on a frame's
// end byte or at its timeout, so the answers' end bytes bound its writes.
//
// Input: a list of answers, each a flags byte and a length byte followed by that many bytes:
// flags bit 0 sends them as they are (raw line bytes) instead of a sound loader frame around
// them; bit 1 makes the loader silent for that write.
#include "core/stop_request.h"
#include "device/requests.h"
#include "firmware/firmware_payload.h"
#include "firmware/update.h"
#include "link/bus_session.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "sim/controller.h"
#include "sim/scripted_device.h"
#include "sim/virtual_serial.h"
#include "tests/support/recording_operator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using trovex::Bytes;

constexpr std::uint8_t kRaw = 0x01;
constexpr std::uint8_t kSilent = 0x02;
constexpr std::uint16_t kSerialNo = 0x1234;
constexpr std::uint8_t kEndByte = 0xC0;
// After the last answer: the exchange's silent attempts, then at most the restart wait's
// polls and the address restore.
constexpr std::size_t kWritesAfterTheScript = 3 + 21 * 3 + 2 * 3;

// The firmware of a 64-byte payload, after its description length.
Bytes imageFirmware() {
    Bytes firmware{0x31, 0x00, 0x00, 0x00};
    for (int i = 0; i < 60; ++i) firmware.push_back(static_cast<std::uint8_t>(i * 13));
    firmware.insert(firmware.end(), {64, 0, 0, 0});
    return firmware;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trovex::sim::VirtualSerialFacility serial;
    auto& loader = serial.addPort("COM1").attach<trovex::sim::ScriptedDevice>(trovex::sim::kLoaderBaud);
    loader.then(trovex::loader_frame::encodeReply(
        {0x20, 0x34, 0x12, 0xFD, 0x00, 0x31, 0x02, 0x0F, 0x80, 0x05, 0x00, 0x34, 0x12}));
    std::size_t waitsEnded = 1;  // the device check's
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::uint8_t flags = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const Bytes bytes(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        const Bytes answer = flags & kSilent ? Bytes{}
                             : flags & kRaw  ? bytes
                                             : trovex::loader_frame::encodeReply(bytes);
        loader.then(answer);
        waitsEnded += std::max<std::size_t>(1, std::count(answer.begin(), answer.end(), kEndByte));
    }

    trovex::RecordingOperator op;
    trovex::BusSession bus{"COM1", trovex::LinkMode::Loader};
    trovex::StopRequest stop;
    trovex::OperationContext ctx{op, serial, bus, stop};

    trovex::updateFirmware(ctx, trovex::makeLoadedImage("/images/fuzz.rom", {}, imageFirmware()), kSerialNo,
                           trovex::AddressAfterUpdate::named(5));

    if (serial.openPortCount() != 0) std::abort();
    if (loader.heard().size() > waitsEnded + kWritesAfterTheScript) std::abort();
    return 0;
}
