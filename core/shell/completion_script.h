#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace trovex {

enum class Shell { Bash, Fish };

// The script that teaches `shell` to complete `program`'s command line, read from the program's
// own parser so that it never drifts from --help: its commands, each command's options and the
// options every command takes. An option's type name says what its value is: FILE a file, DIR a
// folder, "a|b" one of those words, NAME a port (what `program --port-candidates` lists, and
// the network schemes); any other value is left to the person typing.
std::string completionScript(const CLI::App& app, const std::string& program, Shell shell);

// `--completion bash|fish` on `app`, which writes the script to `out` and ends the parse with
// CLI::Success: the build makes the installed scripts with the program itself, and a user without
// the package sources the program's own.
void addCompletionOption(CLI::App& app, const std::string& program, std::ostream& out);

}  // namespace trovex
