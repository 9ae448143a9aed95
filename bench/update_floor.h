#pragma once

// The floor a firmware update's line sets, as update_speed.cpp and network_update_speed.cpp
// measure the update against it: for every write the wire time of the request, the device's
// answer time and the wire time of its answer (or the full reply wait when nothing answers),
// and the pauses the update must make: 100 ms after the activating "PROG", 120 ms per wait
// request, 1000 ms after the end report, 200 ms per failed poll.
#include "core/bytes.h"
#include "firmware/firmware_payload.h"
#include "firmware/image_file.h"
#include "firmware/image_writer.h"
#include "link/framing.h"
#include "link/link_mode.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"
#include "link/wire_trace.h"
#include "sim/sim_time.h"
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovex::bench {

using sim::SimDuration;

constexpr auto kReplyWait = std::chrono::milliseconds(600);
constexpr auto kActivationPause = std::chrono::milliseconds(100);
constexpr auto kWaitRequestPause = std::chrono::milliseconds(120);
constexpr auto kStartupPause = std::chrono::milliseconds(1000);
constexpr auto kPollPause = std::chrono::milliseconds(200);
constexpr std::uint8_t kWaitRequest = 0x80;
constexpr std::size_t kRestartReplyLength = 6;

// An image file of the given payload size; every byte value occurs, the frame bytes included.
inline std::filesystem::path writeImageFile(const std::filesystem::path& folder, std::size_t payloadSize) {
    ImageContent content;
    content.type = 0x31;
    content.versionMajor = 2;
    content.versionMinor = 16;
    content.listEnd = kTextListEnd;
    for (std::size_t i = 0; i + kLengthFieldSize < payloadSize; ++i)
        content.firmware.push_back(static_cast<std::uint8_t>(i * 7));
    const std::filesystem::path path = folder / "bench.rom";
    test::writeFileBytes(path, writeImage(content));
    return path;
}

// One controller, serial number 1234 at address 5, answering 1 ms after it has heard a request;
// its loader asks for blocks of 255 bytes after one wait request, starts 50 ms after "PROG" and
// restarts 500 ms after its end report.
inline std::string benchBus(const std::filesystem::path& image, bool inItsLoader) {
    return R"({"controllers": [{"serial": 1234, "address": 5, "type": 49, "firmware_major": 2, "firmware_minor": 15,
        "latency_ms": 1, "bootloader": )" +
           std::string(inItsLoader ? "true" : "false") + R"(, "loader": {"image": ")" + image.string() +
           R"(", "block_size": 255, "wait_requests": 1, "start_ms": 50, "restart_ms": 500}}]})";
}

struct Floor {
    SimDuration answered{0};  // request, answer time and answer on the wire
    SimDuration silentWaits{0};
    SimDuration pauses{0};
    int writes = 0;
    int waitRequests = 0;
    int failedPolls = 0;
    std::size_t lineBytes = 0;
    std::vector<SimDuration> overheads;  // between two writes, beyond the floor of the first

    SimDuration total() const { return answered + silentWaits + pauses; }
};

inline bool isPoll(const Bytes& request) { return request.size() == 5 && request[3] == 0xF0 && request[4] == 0x01; }
inline bool isStart(const Bytes& request) {
    return request.size() == 8 && std::string(request.begin() + 4, request.end()) == "PROG";
}
inline bool isEndReport(const Bytes& reply) { return reply.size() == 6 && reply[4] == 0xFF; }

// The frames the device sent between a write and the next, and when the last of them ended.
struct Answer {
    Bytes bytes;
    std::optional<SimDuration> end;
};

inline Answer answerTo(const std::vector<WireFrame>& frames, SimDuration from, std::optional<SimDuration> until) {
    Answer answer;
    for (const WireFrame& frame : frames) {
        if (frame.direction != Direction::BusToPc || frame.at < from || (until && frame.at >= *until)) continue;
        const SimDuration end =
            frame.at + static_cast<SimDuration::rep>(frame.bytes.size()) * sim::byteTime(frame.baud);
        answer.end = std::max(answer.end.value_or(end), end);
        answer.bytes.insert(answer.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return answer;
}

inline Floor floorOf(const std::vector<WireFrame>& frames, bool activated) {
    std::vector<const WireFrame*> writes;
    for (const WireFrame& frame : frames)
        if (frame.direction == Direction::PcToBus) writes.push_back(&frame);
    Floor floor;
    bool activating = activated;  // the first "PROG" starts the loader
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const WireFrame& write = *writes[i];
        const std::optional<SimDuration> next = i + 1 < writes.size() ? std::optional(writes[i + 1]->at) : std::nullopt;
        const LinkMode mode = write.baud == linkBaud(LinkMode::Loader) ? LinkMode::Loader : LinkMode::Normal;
        const Bytes request = (mode == LinkMode::Loader ? loader_frame::decodeRequest(write.bytes)
                                                        : normal_frame::decodeRequest(write.bytes))
                                  .value_or(Bytes{});
        const Answer answer = answerTo(frames, write.at, next);
        const Bytes reply = UnPack(mode, answer.bytes);
        ++floor.writes;
        floor.lineBytes += write.bytes.size() + answer.bytes.size();

        const SimDuration exchange = answer.end ? *answer.end - write.at : SimDuration(kReplyWait);
        (answer.end ? floor.answered : floor.silentWaits) += exchange;
        SimDuration pause{0};
        if (isStart(request) && std::exchange(activating, false)) pause = kActivationPause;
        if (reply.size() > 4 && reply[4] == kWaitRequest) {
            ++floor.waitRequests;
            pause = kWaitRequestPause;
        }
        if (isEndReport(reply)) pause = kStartupPause;
        if (isPoll(request) && reply.size() != kRestartReplyLength) {
            ++floor.failedPolls;
            pause = kPollPause;
        }
        floor.pauses += pause;
        if (next) floor.overheads.push_back(*next - write.at - exchange - pause);
    }
    return floor;
}

}  // namespace trovex::bench
