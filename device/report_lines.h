#pragma once

#include "core/bytes.h"
#include "core/controller_numbers.h"
#include "core/operator.h"
#include "device/replies.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trovex {

// Lines the controller queries and the bus scan's reports share.

// Two upper-case hexadecimal digits.
std::string hexByte(std::uint8_t value);

// "Type Ctrl is 0x.." and "Version firmware is a.b" in the log view.
void addTypeAndVersion(Operator& op, const DeviceInfo& info);

// The log-file line of a detected controller. A part whose value is unknown
// (a reply too short to hold it) is left out.
std::string detectLine(const Operator& op, const DeviceInfo& info, std::optional<SerialNo> serialNo);

// Memory size and, in Wiegand mode, the mode line; nothing when the reply
// was too short to hold them.
void addConfig(Operator& op, const std::optional<DeviceConfig>& config);

// Information lines are text in the controllers' code page. When the system cannot convert
// it they come out empty, and one line before the first of them says why.
void addCodePageNote(Operator& op, int lineCount);

}  // namespace trovex
