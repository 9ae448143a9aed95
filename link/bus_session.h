#pragma once

#include "link/link_mode.h"

#include <cstdint>
#include <string>

namespace trovex {

// The bus an operation works on: the port it opens and the link mode it opens it in. An
// operation keeps its own copy for its whole run, so a port chosen meanwhile does not
// change it; the mode it leaves behind is what the front end keeps for the next one.
struct BusSession {
    std::string portName;
    LinkMode linkMode = LinkMode::Normal;
};

}  // namespace trovex
