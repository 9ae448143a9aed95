/*
 * Escapes a loader body so that the end byte occurs only as the frame's last byte, and undoes this
 * on receipt. The check byte is treated like any other body byte, neither computed nor tested
 * here.
 */
#include "link/loader_escaping.h"

#include "link/frame_bytes.h"

namespace trovex {

using namespace loader_frame;

Bytes escapeLoaderBody(const Bytes& body) {
    Bytes frame;
    // Room for the body and end byte; each escaped byte adds one more, and the vector grows if
    // needed.
    frame.reserve(body.size() + 1);
    for (std::uint8_t byte : body) {
        switch (byte) {
            case kEnd:
                frame.insert(frame.end(), {kEscape, kEscapedEnd});
                break;
            case kEscape:
                frame.insert(frame.end(), {kEscape, kEscapedEscape});
                break;
            default:
                frame.push_back(byte);
        }
    }
    frame.push_back(kEnd);
    return frame;
}

std::optional<Bytes> unescapeLoaderBody(const Bytes& received) {
    Bytes body;
    for (auto it = received.begin(); it != received.end(); ++it) {
        // A bare end byte can only close the frame. If it comes first, the result is an empty
        // body, which differs from none.
        if (*it == kEnd) return body;
        if (*it != kEscape) {
            body.push_back(*it);
            continue;
        }
        if (++it == received.end()) return std::nullopt;
        if (*it == kEscapedEnd)
            body.push_back(kEnd);
        else if (*it == kEscapedEscape)
            body.push_back(kEscape);
        else
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace trovex
