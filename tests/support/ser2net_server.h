#pragma once

#include "tests/support/child_process.h"
#include "tests/support/loopback_port.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace trovex::test {

// Debian's ser2net (TROVEX_SER2NET, set by the trovex_ser2net_process target) on 127.0.0.1,
// fronting a serial device: an RFC 2217 port and a raw TCP port, both opening the device at
// 19200 8N1 and ignoring its modem lines (a pseudo-terminal has none). Its configuration goes
// in `folder`.
class Ser2netServer {
public:
    Ser2netServer(const std::filesystem::path& folder, const std::string& device)
        : rfc2217Port_(unusedLoopbackPort()), rawPort_(unusedLoopbackPort()) {
        const std::filesystem::path configuration = folder / "ser2net.yaml";
        std::ofstream(configuration) << "%YAML 1.1\n---\n"
                                     << connection("rfc2217", "telnet(rfc2217),tcp", rfc2217Port_, device)
                                     << connection("raw", "tcp", rawPort_, device);
        server_.emplace(TROVEX_SER2NET, std::vector<std::string>{"-n", "-u", "-c", configuration.string(), "-P",
                                                                 (folder / "ser2net.pid").string()});
        // It passes a device's answer on within the tool's listen however busy the machine is.
        server_->runAheadOfOrdinaryWork();
    }

    // True once both ports listen.
    bool waitUntilListening(std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!(listening(rfc2217Port_) && listening(rawPort_))) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port_); }
    // The raw port, at the speed ser2net keeps it.
    std::string rawUrl() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_) + "?baud=19200"; }
    std::uint16_t rfc2217Port() const { return rfc2217Port_; }

    // It ends at once, its connections with it.
    void kill() { server_->kill(); }
    const std::string& output() const { return server_->err(); }

private:
    static std::string connection(const std::string& name, const std::string& accepter, std::uint16_t port,
                                  const std::string& device) {
        return "connection: &" + name + "\n    accepter: " + accepter + ",127.0.0.1," + std::to_string(port) +
               "\n    connector: serialdev," + device + ",19200n81,local\n    options:\n      chardelay: false\n";
    }

    // Whether a socket listens on 127.0.0.1:`port`, as the kernel lists them: no connection is
    // made, so ser2net opens no device for it.
    static bool listening(std::uint16_t port) {
        char local[32];
        std::snprintf(local, sizeof local, "0100007F:%04X", port);
        std::ifstream table("/proc/net/tcp");
        std::string line;
        while (std::getline(table, line))
            if (line.find(std::string(local) + " 00000000:0000 0A") != std::string::npos) return true;
        return false;
    }

    std::uint16_t rfc2217Port_;
    std::uint16_t rawPort_;
    std::optional<ChildProcess> server_;
};

}  // namespace trovex::test
