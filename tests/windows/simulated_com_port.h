#pragma once

#include "core/windows/wide_text.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace trovex::test {

// The COM port with_simulated_port.sh has made of trovex-sim's bus.
inline std::string simulatedPortName() {
    const char* name = std::getenv("TROVEX_TEST_PORT");
    if (name == nullptr) throw std::runtime_error("TROVEX_TEST_PORT is not set: run under with_simulated_port.sh");
    return name;
}

// Has the simulator ended, as a converter unplugged would; true once it has.
inline bool unplugSimulatedPort() {
    const char* request = std::getenv("TROVEX_TEST_UNPLUG");
    if (request == nullptr) return false;
    const std::wstring path = wideFromUtf8(request);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace trovex::test
