/*
 * Puts the program's name before the reason and passes only the reason through terminalLine.
 */
#include "cli/usage_refusal.h"

#include "core/shell/terminal_text.h"

namespace trovex::cli {

void refuseUsage(std::ostream& err, std::string_view why) { err << "trovex: " << terminalLine(why) << '\n'; }

}  // namespace trovex::cli
