#pragma once

#include "link/network/telnet_codes.h"
#include "link/network/telnet_parser.h"
#include "link/wire_trace.h"

#include <string>
#include <vector>

namespace trovex::test {

// What a telnet stream held, one line per event ("data 01 FF", "WILL 3", "SB 44: 65 00"); data
// that came in several runs is one line, however the stream was cut.
class TelnetEvents : public TelnetListener {
public:
    std::vector<std::string> lines() {
        endData();
        return lines_;
    }

    void data(const std::uint8_t* bytes, std::size_t count) override {
        data_.insert(data_.end(), bytes, bytes + count);
    }
    void negotiation(std::uint8_t verb, std::uint8_t option) override {
        endData();
        lines_.push_back(verbName(verb) + " " + std::to_string(option));
    }
    void subnegotiation(std::uint8_t option, const Bytes& body) override {
        endData();
        lines_.push_back("SB " + std::to_string(option) + ":" + (body.empty() ? "" : " " + hexBytes(body)));
    }

private:
    static std::string verbName(std::uint8_t verb) {
        switch (verb) {
            case telnet::kWill:
                return "WILL";
            case telnet::kWont:
                return "WONT";
            case telnet::kDo:
                return "DO";
            default:
                return "DONT";
        }
    }
    void endData() {
        if (!data_.empty()) lines_.push_back("data " + hexBytes(data_));
        data_.clear();
    }

    Bytes data_;
    std::vector<std::string> lines_;
};

}  // namespace trovex::test
