#pragma once

#include "core/bytes.h"
#include "core/operator.h"
#include "core/text_id.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace trovex {

// What the update does for the loader conversation, as values: the conversation decides, the
// update carries it out over its port and through its operator. Progress (core/operator.h) is
// one of them too.
namespace loader_action {

// One exchange of this request payload; its reply is what the conversation is given next.
struct Send {
    Bytes payload;
};

struct Pause {
    int ms = 0;
};

// A line added to the log view.
struct AddLine {
    TextId text;
};

// A log-file line: the text, then the number in decimal.
struct LogFileLine {
    TextId text;
    std::uint32_t number = 0;
};

// The conversation is over; nothing is sent after it.
struct End {
    enum class Kind {
        reported,       // the loader's end report, `endStatus` its result
        silent,         // the loader did not answer
        stopped,        // a stop was asked for between blocks
        beyondPayload,  // a block was asked for that the image does not hold
    };
    Kind kind = Kind::silent;
    std::uint8_t endStatus = 0;
};

}  // namespace loader_action

using LoaderAction = std::variant<loader_action::Send, loader_action::Pause, loader_action::AddLine,
                                  loader_action::LogFileLine, Progress, loader_action::End>;
// One turn's actions, in order. A turn sends one request or ends; what follows a request in
// it is done only once that request went through.
using LoaderActions = std::vector<LoaderAction>;

}  // namespace trovex
