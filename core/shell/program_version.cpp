/*
 * Joins the program's name to string literals fixed at compile time; the macros must be literals.
 */
#include "core/shell/program_version.h"

namespace trovex {

std::string versionText(std::string_view program) {
    std::string text(program);
    text += " " TROVEX_VERSION "\n" TROVEX_COPYRIGHT "\n\nReleased under the " TROVEX_LICENCE ".";
    return text;
}

}  // namespace trovex
