#pragma once

#include "operation/exchange.h"

#include <cstdint>

namespace trovex {

// A reply in the transfer, by what the tool does with it.
struct LoaderReply {
    enum class Kind {
        silent,      // the exchange timed out: the loader did not answer
        unusable,    // nothing usable, too short for its kind, or a kind the tool does not know
        bootNotice,  // the loader has started the transfer
        block,       // payload bytes wanted
        name,        // the image's file name wanted
        wait,        // the loader needs time
        end,         // the transfer is over
    };

    Kind kind = Kind::unusable;
    std::uint32_t blockOffset = 0;
    std::uint8_t blockCount = 0;
    std::uint8_t endStatus = 0;
};

// Reads each field only when the reply holds it.
LoaderReply readLoaderReply(const ExchangeResult& exchanged);

}  // namespace trovex
