#pragma once

#include "core/bytes.h"
#include "firmware/image_writer.h"

#include <span>
#include <string>
#include <vector>

namespace trovex {

// The description `trovex-image make` is given, as typed.
struct DescriptionInput {
    std::string type;                  // hexadecimal, "1A" or "0x1A"
    std::string version;               // "A.B"
    std::vector<std::string> serials;  // up to four "a-b" or "a"
    std::vector<std::string> lines;    // UTF-8
};

// The image content for `input` and `firmware`, laid out so that the tool reads
// back exactly what was given: every line in the controllers' code page and at
// most 130 bytes long, a keyword only in the last line, and the list ended by a
// length word when no keyword line ends it. Throws std::invalid_argument saying
// what is wrong.
ImageContent imageContent(const DescriptionInput& input, Bytes firmware, std::span<const std::string> keywords);

}  // namespace trovex
