#pragma once

#include "sim/bus.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace trovex::sim {

// What is wrong with a bus description, in one line naming the place.
class BusConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Attaches the devices a bus description names; nothing when it has a fault. The description is JSON:
//   {"converter": {"serial": 1234, "mode": 0},
//    "controllers": [{"serial": 1234, "address": 5, "type": 49, "firmware_major": 2,
//                     "firmware_minor": 15, "info_lines": ["..."], "memory_kb": 8,
//                     "mode": 17, "bootloader": false}]}
// Every device also takes "latency_ms" and "faults": {"silent", "echo", "noise": [bytes],
// "bad_check", "late_ms"}; the converter takes "answer", raw text sent in place of its
// identification, and a "mode" that is a digit or any one character.
// Torvo-Net converters go in "torvo_nets": [{"serial": 3000, "address": 12, ...,
// "not_ready_answers": 2, "controllers": [...], "torvo_nets": [...]}], with a controller's members
// (the type 0x27 unless given); the devices behind one take no "latency_ms" or "faults".
// A controller's "loader" says what its bootloader does in an update:
//   {"image": "FILE", "block_size": 255, "wait_requests": 1, "start_ms": 50, "restart_ms": 500,
//    "restart_address": 12, "new_firmware_major": 2, "new_firmware_minor": 16, "end_status": 3,
//    "block_faults": [{"block": 0, "fault": "dropped|bad_check|truncated|noise|late|reset", "times": 1}]}
// The payload it asks for is read from the end of the image FILE, taken from `folder` when relative.
void loadBus(Bus& bus, const std::string& json, const std::filesystem::path& folder = {});

}  // namespace trovex::sim
