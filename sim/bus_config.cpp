/*
 * Builds a simulated bus from a JSON text. loadBus() parses it and passes each object to a reader
 * for its kind of device, which pulls members through Fields, checks types and ranges, and returns
 * an Attachment, a stored step that creates the device. Those steps run after the whole text has
 * been accepted, so an error found while reading leaves the bus as it was. A reader has to ask for
 * all its members before rejectUnknown() runs on them, or a valid key would be refused. Errors
 * carry the place of the value, such as controllers[2].serial.
 */
#include "sim/bus_config.h"

#include "sim/controller.h"
#include "sim/converter.h"
#include "sim/image_payload.h"
#include "sim/torvo_net.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <utility>

namespace trovex::sim {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw BusConfigError(where + ": " + what); }

// The members of one JSON object, read by name; a member nobody asked for is a mistake.
class Fields {
public:
    Fields(const json& value, std::string where) : value_(value), where_(std::move(where)) {
        if (!value_.is_object()) fail(where_, "expected an object");
    }

    std::string where(const std::string& key) const { return where_ + "." + key; }

    // Notes the key even when it is absent, and returns null for that. A key present with the
    // value null gives a pointer to a JSON null, which the type checks of the callers reject, so
    // null does not mean "use the default".
    const json* member(const std::string& key) {
        known_.insert(key);
        const auto found = value_.find(key);
        return found == value_.end() ? nullptr : &*found;
    }

    // Empty when the key is absent, so the caller picks the default; a present value of the wrong
    // type or outside [min, max] throws instead of falling back.
    std::optional<long long> integer(const std::string& key, long long min, long long max) {
        const json* value = member(key);
        if (!value) return std::nullopt;
        return checkedInteger(*value, where(key), min, max);
    }

    std::optional<bool> flag(const std::string& key) {
        const json* value = member(key);
        if (!value) return std::nullopt;
        if (!value->is_boolean()) fail(where(key), "expected true or false");
        return value->get<bool>();
    }

    std::optional<std::string> text(const std::string& key) {
        const json* value = member(key);
        if (!value) return std::nullopt;
        if (!value->is_string()) fail(where(key), "expected a text");
        return value->get<std::string>();
    }

    long long required(const std::string& key, long long min, long long max) {
        const std::optional<long long> value = integer(key, min, max);
        if (!value) fail(where(key), "missing");
        return *value;
    }

    // Call once every member has been read.
    void rejectUnknown() const {
        // Looks only at this object's own keys; nested objects need a Fields of their own and
        // their own call.
        for (const auto& [key, value] : value_.items())
            if (!known_.contains(key)) fail(where_, "unknown key \"" + key + "\"");
    }

    // Shared with list elements, which have no key. The type test stands first, so a text or 5.0
    // fails before it is converted.
    static long long checkedInteger(const json& value, const std::string& where, long long min, long long max) {
        if (!value.is_number_integer() || value.get<long long>() < min || value.get<long long>() > max)
            fail(where, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return value.get<long long>();
    }

private:
    // Not a copy: the parsed description has to outlive this object.
    const json& value_;
    std::string where_;
    std::set<std::string> known_;
};

std::uint8_t byteField(Fields& fields, const std::string& key, std::uint8_t fallback) {
    return static_cast<std::uint8_t>(fields.integer(key, 0, 255).value_or(fallback));
}

// Latency and faults, which every kind of device takes.
struct Behaviour {
    // Unset leaves the device's own latency in place, while faults below are written even when
    // none were given.
    std::optional<int> latencyMs;
    DeviceFaults faults;

    void applyTo(SimDevice& device) const {
        if (latencyMs) device.setLatencyMs(*latencyMs);
        device.faults() = faults;
    }
};

// Both parts are optional. Does not call rejectUnknown() on `device`, whose other members belong
// to the caller; the nested "faults" object is read completely here and so is checked here.
Behaviour readBehaviour(Fields& device) {
    Behaviour behaviour;
    if (const std::optional<long long> latency = device.integer("latency_ms", 0, 60000))
        behaviour.latencyMs = static_cast<int>(*latency);
    const json* value = device.member("faults");
    if (!value) return behaviour;
    Fields fields(*value, device.where("faults"));
    DeviceFaults& faults = behaviour.faults;
    faults.silent = fields.flag("silent").value_or(false);
    faults.echo = fields.flag("echo").value_or(false);
    faults.badCheck = fields.flag("bad_check").value_or(false);
    faults.lateMs = static_cast<int>(fields.integer("late_ms", 0, 60000).value_or(0));
    if (const json* noise = fields.member("noise")) {
        if (!noise->is_array()) fail(fields.where("noise"), "expected a list of bytes");
        for (std::size_t i = 0; i < noise->size(); ++i)
            faults.noise.push_back(static_cast<std::uint8_t>(
                Fields::checkedInteger((*noise)[i], fields.where("noise") + "[" + std::to_string(i) + "]", 0, 255)));
    }
    fields.rejectUnknown();
    return behaviour;
}

// Attaches a device once the whole description has been read.
using Attachment = std::function<void(Bus&)>;

template <class Device, class Config>
Attachment attachment(Config config, Behaviour behaviour) {
    // Captured by value, since the call comes after the readers' locals are gone. The fault
    // settings go on after attach() has built the device.
    return [config = std::move(config), behaviour = std::move(behaviour)](Bus& bus) {
        behaviour.applyTo(bus.attach<Device>(config));
    };
}

// Takes the mode as a digit or as a one-character text: 7 and "7" both give '7', and "A" gives
// 'A'. Any other text, such as "12", reaches checkedInteger() and is refused there.
char converterMode(Fields& fields) {
    const json* value = fields.member("mode");
    if (!value) return '0';
    if (value->is_string() && value->get<std::string>().size() == 1) return value->get<std::string>()[0];
    return static_cast<char>('0' + Fields::checkedInteger(*value, fields.where("mode"), 0, 9));
}

Attachment readConverter(const json& value) {
    Fields fields(value, "converter");
    ConverterConfig config;
    config.serialNo = static_cast<unsigned>(fields.integer("serial", 0, 99999).value_or(1));
    config.mode = converterMode(fields);
    config.answer = fields.text("answer");
    Behaviour behaviour = readBehaviour(fields);
    fields.rejectUnknown();
    return attachment<Converter>(std::move(config), std::move(behaviour));
}

// Reads each object of a list, giving it its place for the messages.
template <class Read>
void forEachIn(const json* list, const std::string& where, const Read& read) {
    if (!list) return;
    if (!list->is_array()) fail(where, "expected a list");
    for (std::size_t i = 0; i < list->size(); ++i) read((*list)[i], where + "[" + std::to_string(i) + "]");
}

using FaultName = std::pair<const char*, BlockFault::Kind>;
// The names are repeated in the error text of readBlockFault(), so a new kind has to be added in
// both places and the array size raised.
constexpr std::array<FaultName, 6> kBlockFaults{{
    {"dropped", BlockFault::Kind::dropped},
    {"bad_check", BlockFault::Kind::badCheck},
    {"truncated", BlockFault::Kind::truncated},
    {"noise", BlockFault::Kind::noiseBefore},
    {"late", BlockFault::Kind::late},
    {"reset", BlockFault::Kind::reset},
}};

BlockFault readBlockFault(const json& value, const std::string& where) {
    Fields fields(value, where);
    BlockFault fault;
    // Counted from 0 and not compared with the payload: a number past the last block matches no
    // request in faultFor().
    fault.block = static_cast<std::size_t>(fields.required("block", 0, 0xFFFFFF));
    fault.times = static_cast<int>(fields.integer("times", 1, 1000).value_or(1));
    const std::optional<std::string> name = fields.text("fault");
    // An absent name finds nothing, so it fails with the same message as an unknown one.
    const auto known = std::find_if(kBlockFaults.begin(), kBlockFaults.end(),
                                    [&](const FaultName& entry) { return name && *name == entry.first; });
    if (known == kBlockFaults.end())
        fail(fields.where("fault"), "expected dropped, bad_check, truncated, noise, late or reset");
    fault.kind = known->second;
    fields.rejectUnknown();
    return fault;
}

// Offsets in block requests have three bytes.
constexpr std::size_t kLargestPayload = 0xFFFFFF;

// Fills a config over the defaults of BootloaderConfig: value_or() repeats the field's own value
// when a key is absent, so block_size stays 255 and restart_ms 500. Without "image" the payload
// stays empty and the loader goes from its wait requests straight to the name request.
BootloaderConfig readLoader(const json& value, const std::string& where, const std::filesystem::path& folder) {
    Fields fields(value, where);
    BootloaderConfig config;
    if (const std::optional<std::string> image = fields.text("image")) {
        try {
            // A relative path is taken from `folder`, while an absolute one replaces it.
            config.payload = readImagePayload(folder / *image);
        } catch (const ImageError& error) {
            fail(fields.where("image"), error.what());
        }
        // Bootloader::messageFor() sends the low 24 bits of an offset, so beyond this size offsets
        // would start again from 0.
        if (config.payload.size() > kLargestPayload) fail(fields.where("image"), "the payload is over 16 MiB");
    }
    config.blockSize = static_cast<std::uint8_t>(fields.integer("block_size", 1, 255).value_or(config.blockSize));
    config.waitRequests = static_cast<int>(fields.integer("wait_requests", 0, 1000).value_or(config.waitRequests));
    config.startMs = static_cast<int>(fields.integer("start_ms", 0, 60000).value_or(config.startMs));
    config.restartMs = static_cast<int>(fields.integer("restart_ms", 0, 60000).value_or(config.restartMs));
    if (const std::optional<long long> address = fields.integer("restart_address", 0, 255))
        config.restartNetAdr = static_cast<std::uint8_t>(*address);
    const std::optional<long long> newMajor = fields.integer("new_firmware_major", 0, 255);
    const std::optional<long long> newMinor = fields.integer("new_firmware_minor", 0, 255);
    // One half is enough: a minor of 5 alone gives version 0.5. With neither, newFirmware stays
    // unset.
    if (newMajor || newMinor)
        config.newFirmware = FirmwareVersion{static_cast<std::uint8_t>(newMajor.value_or(0)),
                                             static_cast<std::uint8_t>(newMinor.value_or(0))};
    // Kept apart from an absent key because 0 is a status too: a given 0 is reported even when
    // blocks did not match.
    if (const std::optional<long long> status = fields.integer("end_status", 0, 255))
        config.endStatus = static_cast<std::uint8_t>(*status);
    forEachIn(fields.member("block_faults"), fields.where("block_faults"),
              [&](const json& fault, const std::string& place) {
                  config.blockFaults.push_back(readBlockFault(fault, place));
              });
    fields.rejectUnknown();
    return config;
}

// The members a controller takes, over the defaults in `config`.
ControllerConfig readControllerConfig(Fields& fields, const std::filesystem::path& folder,
                                      ControllerConfig config = {}) {
    // Leaves rejectUnknown() to the callers, because some of them read further members from the
    // same object afterwards.
    config.serialNo = static_cast<std::uint16_t>(fields.required("serial", 0, 65535));
    config.netAdr = static_cast<std::uint8_t>(fields.required("address", 0, 255));
    config.devType = byteField(fields, "type", config.devType);
    config.fwMajor = byteField(fields, "firmware_major", config.fwMajor);
    config.fwMinor = byteField(fields, "firmware_minor", config.fwMinor);
    config.memSizeKb = static_cast<std::uint8_t>(fields.integer("memory_kb", 0, 15).value_or(config.memSizeKb));
    config.devMode = byteField(fields, "mode", config.devMode);
    // Unlike the members above, an absent flag sets false and does not keep the value in `config`.
    config.loaderRunning = fields.flag("bootloader").value_or(false);
    if (const json* lines = fields.member("info_lines")) {
        if (!lines->is_array()) fail(fields.where("info_lines"), "expected a list of texts");
        for (std::size_t i = 0; i < lines->size(); ++i) {
            if (!(*lines)[i].is_string())
                fail(fields.where("info_lines") + "[" + std::to_string(i) + "]", "expected a text");
            config.infoLines.push_back((*lines)[i].get<std::string>());
        }
    }
    if (const json* loader = fields.member("loader"))
        config.loader = readLoader(*loader, fields.where("loader"), folder);
    return config;
}

Attachment readController(const json& value, const std::string& where, const std::filesystem::path& folder) {
    Fields fields(value, where);
    ControllerConfig config = readControllerConfig(fields, folder);
    Behaviour behaviour = readBehaviour(fields);
    fields.rejectUnknown();
    return attachment<Controller>(std::move(config), std::move(behaviour));
}

// A Torvo-Net converter takes a controller's members, "not_ready_answers", and the devices behind
// it: "controllers" and "torvo_nets", which answer through it and take no latency or faults.
TorvoNetConfig readTorvoNetConfig(Fields& fields, const std::filesystem::path& folder) {
    // Calls itself for "torvo_nets", so converters can nest; a level without that key ends the
    // recursion. Like readControllerConfig(), it leaves rejectUnknown() for its own object to the
    // caller.
    TorvoNetConfig config;
    config.self = readControllerConfig(fields, folder, torvoNetIdentity());
    config.notReadyAnswers = static_cast<int>(fields.integer("not_ready_answers", 0, 1000).value_or(0));
    forEachIn(fields.member("controllers"), fields.where("controllers"),
              [&](const json& value, const std::string& where) {
                  Fields controller(value, where);
                  config.controllers.push_back(readControllerConfig(controller, folder));
                  // Called without readBehaviour() before it, so latency_ms or faults on a device
                  // behind a converter counts as an unknown key.
                  controller.rejectUnknown();
              });
    forEachIn(fields.member("torvo_nets"), fields.where("torvo_nets"),
              [&](const json& value, const std::string& where) {
                  Fields torvoNet(value, where);
                  config.torvoNets.push_back(readTorvoNetConfig(torvoNet, folder));
                  torvoNet.rejectUnknown();
              });
    return config;
}

Attachment readTorvoNet(const json& value, const std::string& where, const std::filesystem::path& folder) {
    Fields fields(value, where);
    TorvoNetConfig config = readTorvoNetConfig(fields, folder);
    Behaviour behaviour = readBehaviour(fields);
    fields.rejectUnknown();
    return attachment<TorvoNet>(std::move(config), std::move(behaviour));
}

}  // namespace

void loadBus(Bus& bus, const std::string& text, const std::filesystem::path& folder) {
    json description;
    try {
        description = json::parse(text);
    } catch (const json::parse_error& error) {
        throw BusConfigError(std::string("not valid JSON: ") + error.what());
    }
    Fields top(description, "bus");
    std::vector<Attachment> attachments;
    if (const json* converter = top.member("converter")) attachments.push_back(readConverter(*converter));
    forEachIn(top.member("controllers"), "controllers", [&](const json& value, const std::string& where) {
        attachments.push_back(readController(value, where, folder));
    });
    forEachIn(top.member("torvo_nets"), "torvo_nets", [&](const json& value, const std::string& where) {
        attachments.push_back(readTorvoNet(value, where, folder));
    });
    top.rejectUnknown();
    // Converter first, then controllers, then Torvo-Nets, each in list order. Bus::pcWrite()
    // visits devices in this order, so it decides whose byte comes first when two arrive at the
    // same moment in answer to one write.
    for (const Attachment& attach : attachments) attach(bus);
}

}  // namespace trovex::sim
