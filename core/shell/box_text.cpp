/*
 * Copies the text character by character, folding each run of carriage returns, with a line feed
 * right after it, into one "\n".
 */
#include "core/shell/box_text.h"

namespace trovex {

std::string boxText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            shown += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == '\r') ++i;
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        shown += '\n';
    }
    return shown;
}

}  // namespace trovex
