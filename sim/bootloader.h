#pragma once

#include "core/bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace trovex::sim {

// A fault of the loader's request for one block of the payload. It hits the first `times`
// sendings of that request (a request is sent again when the tool asks for it).
struct BlockFault {
    enum class Kind {
        dropped,      // not sent
        badCheck,     // sent with a wrong check byte
        truncated,    // sent without its last bytes, in a sound frame
        noiseBefore,  // sent after a few stray bytes
        late,         // sent after the tool's reply wait is over
        reset,        // the controller resets instead: its loader comes back with no transfer
    };
    Kind kind = Kind::dropped;
    std::size_t block = 0;  // 0 for the first block
    int times = 1;
};

struct FirmwareVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
};

// What the controller's loader does in an update.
struct BootloaderConfig {
    Bytes payload;                               // the image's payload the loader asks for
    std::uint8_t blockSize = 255;                // 1..255 bytes a request
    int waitRequests = 1;                        // before the first block request (it erases first)
    std::optional<std::uint8_t> endStatus;       // reported instead of the status the transfer earned
    int startMs = 50;                            // from "PROG" in the firmware to the loader listening
    int restartMs = 500;                         // from the end report to the new firmware listening
    std::optional<std::uint8_t> restartNetAdr;   // the address the new firmware starts at
    std::optional<FirmwareVersion> newFirmware;  // the version it runs after a completed transfer
    std::vector<BlockFault> blockFaults;
};

// One request or report of the loader, with the fault it is to suffer.
struct LoaderMessage {
    Bytes payload;
    std::optional<BlockFault::Kind> fault;
};

// The loader's side of the transfer conversation, apart from frames, links and timing: it
// hears the tool's loader frames (0x20, serial number, 0xFE, ...) and drives the transfer.
// Its messages: bytes 0-3 the header of the frame it heard, which the tool echoes back, then
//   "BOOT"                          the notice that the transfer starts (8 bytes)
//   0x80                            a wait request
//   0x01, offset (3 bytes LE), n    a block request
//   0x02                            a name request
//   0xFF, status                    the end report
class Bootloader {
public:
    static constexpr std::uint8_t kCompleted = 0;

    // Its own copy: the controller that owns it may move (a Torvo-Net's list of them grows).
    explicit Bootloader(BootloaderConfig config) : config_(std::move(config)) {}

    // The frame is "PROG", which starts the loader and its transfer.
    static bool startsTransfer(const Bytes& request);

    // The message to send in answer to a loader frame, or nothing.
    std::optional<LoaderMessage> hear(const Bytes& request);
    // Forgets the transfer, as a reset does.
    void reset();

    bool ended() const { return ended_; }
    // The last end report said every block matched.
    bool completed() const { return reported_ == kCompleted; }
    const Bytes& fileName() const { return fileName_; }
    // The tool's data for each block, in the order they were accepted.
    const std::vector<Bytes>& blocksReceived() const { return blocksReceived_; }

private:
    enum class Step { boot, wait, block, name, end };
    struct Planned {
        Step step;
        std::uint32_t offset = 0;
        std::uint8_t count = 0;
        std::size_t block = 0;
    };

    void start(const Bytes& header);
    std::optional<LoaderMessage> sendPending();
    std::optional<LoaderMessage> advance(const Bytes& accepted);
    std::optional<LoaderMessage> endWith(std::uint8_t status);
    bool answersPending(const Bytes& request) const;
    Bytes messageFor(const Planned& planned) const;
    std::optional<BlockFault::Kind> faultFor(const Planned& planned);

    BootloaderConfig config_;
    std::vector<Planned> plan_;
    std::size_t pending_ = 0;  // index into plan_ of the message last sent
    Bytes header_;
    Bytes lastAccepted_;
    std::vector<int> sendings_;  // per block, how often its request has gone out
    bool mismatch_ = false;
    bool ended_ = true;                     // no transfer until "PROG"
    std::optional<std::uint8_t> reported_;  // the status of the last end report
    Bytes fileName_;
    std::vector<Bytes> blocksReceived_;
};

}  // namespace trovex::sim
