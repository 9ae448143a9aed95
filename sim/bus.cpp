/*
 * Models the timing of a serial line shared by the PC and its devices. pcWrite() hands a write to
 * the devices at its speed and queues their answers in pending_ with a start time; takeArrivals()
 * then drains that queue byte by byte as time passes, and the two nextArrival() forms look ahead
 * in it without taking anything.
 */
#include "sim/bus.h"

#include <algorithm>

namespace trovex::sim {
namespace {

// The +1 counts the byte's own duration: byte 0 arrives one byte time after the start.
SimDuration arrivalOf(SimDuration start, std::uint32_t baud, std::size_t index) {
    return start + static_cast<SimDuration::rep>(index + 1) * byteTime(baud);
}

}  // namespace

void Bus::pcWrite(SimDuration at, std::uint32_t baud, const Bytes& bytes) {
    if (observer_) observer_(WireFrame{Direction::PcToBus, at, baud, bytes});
    // A line set to speed 0 carries nothing: no device hears it.
    if (bytes.empty() || baud == 0) return;
    // A write made while an earlier one is still going out waits for the line; the observer above
    // still gets the time of the call.
    const SimDuration start = std::max(at, pcLineFreeAt_);
    const SimDuration heardAt = start + static_cast<SimDuration::rep>(bytes.size()) * byteTime(baud);
    pcLineFreeAt_ = heardAt;
    for (const auto& device : devices_) {
        // Runs for every device, also those at another speed, and before baud() is read.
        device->catchUp(heardAt);
        if (device->baud() != baud) continue;
        std::optional<DeviceAnswer> answer = device->hear(bytes);
        if (answer && !answer->bytes.empty())
            pending_.push_back({heardAt + std::chrono::milliseconds(answer->delayMs), baud, std::move(answer->bytes)});
    }
}

void Bus::announceStartedBy(SimDuration until) {
    std::vector<Transmission*> started;
    for (Transmission& transmission : pending_)
        if (!transmission.announced && transmission.start <= until) started.push_back(&transmission);
    std::stable_sort(started.begin(), started.end(),
                     [](const Transmission* a, const Transmission* b) { return a->start < b->start; });
    for (Transmission* transmission : started) {
        transmission->announced = true;
        if (observer_)
            observer_(WireFrame{Direction::BusToPc, transmission->start, transmission->baud, transmission->bytes});
    }
}

std::vector<ArrivingByte> Bus::takeArrivals(SimDuration until) {
    // Must come before the erase below, which drops transmissions whose bytes have all been taken.
    announceStartedBy(until);
    std::vector<ArrivingByte> arrivals;
    for (Transmission& transmission : pending_) {
        while (transmission.arrived < transmission.bytes.size()) {
            const SimDuration at = arrivalOf(transmission.start, transmission.baud, transmission.arrived);
            if (at > until) break;
            arrivals.push_back({at, transmission.baud, transmission.bytes[transmission.arrived++]});
        }
    }
    std::erase_if(pending_, [](const Transmission& t) { return t.arrived == t.bytes.size(); });
    // Answers may overlap in time, and the loop above collects them one transmission after
    // another.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const ArrivingByte& a, const ArrivingByte& b) { return a.at < b.at; });
    return arrivals;
}

std::optional<SimDuration> Bus::nextArrival(std::uint32_t baud, std::optional<std::uint8_t> value) const {
    std::optional<SimDuration> earliest;
    for (const Transmission& transmission : pending_) {
        if (transmission.baud != baud) continue;
        for (std::size_t i = transmission.arrived; i < transmission.bytes.size(); ++i) {
            if (value && transmission.bytes[i] != *value) continue;
            const SimDuration at = arrivalOf(transmission.start, baud, i);
            if (!earliest || at < *earliest) earliest = at;
            break;
        }
    }
    return earliest;
}

std::optional<SimDuration> Bus::nextArrival() const {
    std::optional<SimDuration> earliest;
    for (const Transmission& transmission : pending_) {
        // arrived still points at an untaken byte here: empty answers are not queued and finished
        // ones are erased.
        const SimDuration at = arrivalOf(transmission.start, transmission.baud, transmission.arrived);
        if (!earliest || at < *earliest) earliest = at;
    }
    return earliest;
}

}  // namespace trovex::sim
