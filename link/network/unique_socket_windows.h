#pragma once

#include <cstdint>
#include <utility>

namespace trovex {

// Winsock, started once for the program's life before its first socket; the system cleans it up
// with the process.
void startWinsock();

// Owns one Winsock socket and closes it on every path. The handle is kept as the unsigned
// integer a SOCKET is, so that this header needs no Winsock header: <windows.h> brings the old
// one, which clashes with <winsock2.h> wherever it comes first.
class UniqueSocket {
public:
    using Handle = std::uintptr_t;
    static constexpr Handle kInvalid = ~Handle{0};  // INVALID_SOCKET

    UniqueSocket() = default;
    explicit UniqueSocket(Handle socket) : socket_(socket) {}
    UniqueSocket(UniqueSocket&& other) noexcept : socket_(std::exchange(other.socket_, kInvalid)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        if (this != &other) {
            reset();
            socket_ = std::exchange(other.socket_, kInvalid);
        }
        return *this;
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    ~UniqueSocket() { reset(); }

    Handle get() const { return socket_; }
    bool valid() const { return socket_ != kInvalid; }
    void reset();

private:
    Handle socket_ = kInvalid;
};

}  // namespace trovex
